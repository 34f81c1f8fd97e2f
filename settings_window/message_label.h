#pragma once
#include <gtk/gtk.h>

#include <string>

// The window's one line of news, also written to stderr with the program's name. A fault (nothing
// saved, a saver that did not run) shows in the theme's error colour; a question or a note in the
// text's own colour.
enum class MessageKind { note, question, fault };

// Shows `text` in the label (hidden when empty). A file path in it wraps only when it is longer
// than a line, not at each "/" that would end a line.
void ShowMessage(GtkLabel* label, MessageKind kind, const std::string& text);
