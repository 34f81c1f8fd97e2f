# Run by cpack once it has staged the installed files, before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# the RPM gets the PAM service file of Fedora and openSUSE in place of the Debian one that the
# install rules put in /etc/pam.d/corvantis (Debian's common-auth does not exist there).
if(CPACK_GENERATOR STREQUAL "RPM" AND IS_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  # (Below a folder of the component's name when the RPM is made from components.)
  file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  list(FILTER staged INCLUDE REGEX "/etc/pam\\.d/corvantis$")
  if(NOT staged)
    message(FATAL_ERROR "no /etc/pam.d/corvantis among the staged files")
  endif()
  foreach(file IN LISTS staged)
    file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/pam.d/corvantis" "${file}")
    # The mode that the install rules give (a checkout's may differ).
    file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
endif()
