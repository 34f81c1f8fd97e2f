#include "linux/messages.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string Format(const char* program, const char* format, va_list arguments) {
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text = std::string(program) + ": ";
    if (length <= 0) return text;
    const size_t prefix = text.size();
    text.resize(prefix + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + prefix, static_cast<size_t>(length) + 1, format, arguments);
    text.resize(prefix + static_cast<size_t>(length));
    return text;
}

}  // namespace

std::string ProgramMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format(programName, format, arguments);
    va_end(arguments);
    return text;
}

std::string MessageFrom(const char* program, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format(program, format, arguments);
    va_end(arguments);
    return text;
}

void Complain(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Format(programName, format, arguments);
    va_end(arguments);
    ShowMessage(text);
}

void ShowMessage(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}
