/*
 * Shows a message in the window's label and copies non-empty text to stderr. Pango attributes
 * built from WholePaths keep each short path on one line.
 */
#include "settings_window/message_label.h"

#include "settings_window/message_paths.h"

namespace {

// No line break inside each path of the text that fits on a line.
PangoAttrList* WholePathAttributes(const std::string& text) {
    PangoAttrList* attributes = pango_attr_list_new();
    for (const TextSpan& path : WholePaths(text)) {
        PangoAttribute* whole = pango_attr_allow_breaks_new(FALSE);
        // WholePaths gives byte offsets, which is what Pango's indices count, so the offsets are
        // used unchanged.
        whole->start_index = static_cast<guint>(path.start);
        whole->end_index = static_cast<guint>(path.end);
        pango_attr_list_insert(attributes, whole);
    }
    return attributes;
}

}  // namespace

void ShowMessage(GtkLabel* label, MessageKind kind, const std::string& text) {
    gtk_label_set_text(label, text.c_str());
    g_autoptr(PangoAttrList) attributes = WholePathAttributes(text);
    // The list is replaced on every call, so an empty list clears the previous message's
    // attributes.
    gtk_label_set_attributes(label, attributes);
    if (kind == MessageKind::fault) {
        gtk_widget_add_css_class(GTK_WIDGET(label), "error");
    } else {
        gtk_widget_remove_css_class(GTK_WIDGET(label), "error");
    }
    if (!text.empty()) g_printerr("corvantis-settings: %s\n", text.c_str());
    gtk_widget_set_visible(GTK_WIDGET(label), !text.empty());
}
