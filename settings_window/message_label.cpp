#include "settings_window/message_label.h"

namespace {

// Paths this long or shorter stay on one line; a longer one may be broken where Pango allows.
constexpr std::string::size_type longestWholePath = 60;

// No line break inside each path of the text: a word that starts with "/", up to a blank (a ":" or
// "," that ends it is not part of it).
PangoAttrList* WholePaths(const std::string& text) {
    PangoAttrList* attributes = pango_attr_list_new();
    std::string::size_type at = 0;
    while ((at = text.find('/', at)) != std::string::npos) {
        if (at > 0 && text[at - 1] != ' ') {
            at = text.find(' ', at);
            if (at == std::string::npos) break;
            continue;
        }
        std::string::size_type end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string::size_type last = end;
        while (last > at && (text[last - 1] == ':' || text[last - 1] == ',' || text[last - 1] == '.')) --last;
        if (last - at <= longestWholePath) {
            PangoAttribute* whole = pango_attr_allow_breaks_new(FALSE);
            whole->start_index = static_cast<guint>(at);
            whole->end_index = static_cast<guint>(last);
            pango_attr_list_insert(attributes, whole);
        }
        at = end;
    }
    return attributes;
}

}  // namespace

void ShowMessage(GtkLabel* label, MessageKind kind, const std::string& text) {
    gtk_label_set_text(label, text.c_str());
    PangoAttrList* attributes = WholePaths(text);
    gtk_label_set_attributes(label, attributes);
    pango_attr_list_unref(attributes);
    if (kind == MessageKind::fault) {
        gtk_widget_add_css_class(GTK_WIDGET(label), "error");
    } else {
        gtk_widget_remove_css_class(GTK_WIDGET(label), "error");
    }
    if (!text.empty()) g_printerr("corvantis-settings: %s\n", text.c_str());
    gtk_widget_set_visible(GTK_WIDGET(label), !text.empty());
}
