# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE). The Debian packages are one per
# component: corvantis and, where it was built, corvantis-settings. The RPM stays the one package
# of the saver: its files only, so that it needs no GTK.
if(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_RPM_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified)
  set(CPACK_RPM_MAIN_COMPONENT Unspecified)
endif()
# CPack puts the project's one summary before every component package's description; each of ours
# begins with a summary of its own instead (CPack leaves its default summary out).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEB_COMPONENT_INSTALL)
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
endif()
