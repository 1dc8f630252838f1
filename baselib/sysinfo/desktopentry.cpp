#include "baselib/sysinfo/desktopentry.h"

#include "platform/textconv.h"

namespace qor {

namespace {

std::string EscapeValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string DesktopEntryValue(const CString& text)
{
    return EscapeValue(platform::WideToUtf8(text.GetStdString()));
}

std::string DesktopExecArgument(const CString& argument)
{
    std::string quoted = "\"";
    for (char c : platform::WideToUtf8(argument.GetStdString())) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EscapeValue(quoted);
}

}  // namespace qor
