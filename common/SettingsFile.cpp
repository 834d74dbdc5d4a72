// Parsing and writing QSettings' INI text: sections, escaped keys, quoted and escaped values.
#include "common/SettingsFile.h"

#include "common/HexDigit.h"
#include "common/RetryIO.h"
#include "common/SafeFile.h"

#include <cctype>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace zeltrak {

namespace {

// QSettings' name for the section of keys outside any group, and how a real
// group of that name is written instead.
constexpr std::string_view kGeneral = "General";
constexpr std::string_view kEscapedGeneral = "%General";

// kHex gives the uppercase digits of key escapes (%E9); kLowerHex gives the lowercase digits of
// value escapes (\x1b).
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// QSettings takes the section name of the top-level keys in any case.
bool is_general(std::string_view name)
{
    // Compares case-insensitively, byte by byte, so [general] and [GENERAL] also name the top
    // level.
    if (name.size() != kGeneral.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(kGeneral[i])))
            return false;
    }
    return true;
}

// Strips spaces, tabs and carriage returns at both ends, so lines from CRLF files lose their '\r'.
// A line of blanks only gives an empty view.
std::string_view trim(std::string_view text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Encodes cp in one to four UTF-8 bytes. For example, 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void append_utf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((cp >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code point starting at text[i]; i moves past it. A byte that starts
// no valid sequence stands for itself.
unsigned long next_code_point(std::string_view text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // A lead byte below 0xC0 (ASCII or a stray continuation byte), or a sequence that would run
    // past the text's end, is returned as one unit.
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return lead;
    }
    // 0x3F >> extra keeps the lead byte's payload bits: 5 for two-byte, 4 for three-byte and 3 for
    // four-byte sequences. For C3 A9: 0xC3&0x1F = 3, then (3<<6)|0x29 = 0xE9.
    unsigned long cp = lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        // A missing continuation byte rejects the whole sequence; only the lead byte is consumed,
        // so the following bytes are decoded again on their own.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Writes a unit up to 0xFF as % plus two uppercase digits (space gives "%20", é gives "%E9"), and
// a larger one as %U plus four digits ("%U20AC").
void append_key_unit(std::string& out, unsigned long unit)
{
    if (unit <= 0xFF) {
        out.push_back('%');
        out.push_back(kHex[unit >> 4]);
        out.push_back(kHex[unit & 15]);
    } else {
        out += "%U";
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kHex[(unit >> shift) & 15]);
    }
}

// Keys keep letters, digits, '_', '-' and '.'; '/' becomes '\'; any other
// character is written as %XX (up to U+00FF) or %UXXXX per UTF-16 unit.
std::string escape_key(std::string_view key)
{
    std::string out;
    for (size_t i = 0; i < key.size();) {
        const char c = key[i];
        if (c == '/') {
            out.push_back('\\');
            ++i;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.') {
            out.push_back(c);
            ++i;
        } else {
            // Non-ASCII text is decoded to a code point first. Code points above 0xFFFF become a
            // UTF-16 surrogate pair: U+1F600 gives (0xF600>>10)+0xD800 = D83D and
            // (0xF600&0x3FF)+0xDC00 = DE00.
            const unsigned long cp = next_code_point(key, i);
            if (cp > 0xFFFF) {
                append_key_unit(out, 0xD800 + ((cp - 0x10000) >> 10));
                append_key_unit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                append_key_unit(out, cp);
            }
        }
    }
    return out;
}

// Returns -1 when any character is not a hex digit. The callers pass exactly two or four
// characters.
int hex_value(std::string_view digits)
{
    int value = 0;
    for (char c : digits) {
        if (hex_digit(c) < 0)
            return -1;
        value = value * 16 + hex_digit(c);
    }
    return value;
}

std::string unescape_key(std::string_view key)
{
    std::string out;
    unsigned long highSurrogate = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        int unit = -1;
        // %U is tried before %XX and needs four hex digits after it; i + 5 < size guarantees
        // key[i+5] exists.
        if (c == '%' && i + 5 < key.size() && key[i + 1] == 'U' && (unit = hex_value(key.substr(i + 2, 4))) >= 0) {
            i += 5;
        } else if (c == '%' && i + 2 < key.size() && (unit = hex_value(key.substr(i + 1, 2))) >= 0) {
            i += 2;
        }
        // A '%' without valid digits after it stays literal, and '\' turns back into the group
        // separator '/'.
        if (unit < 0) {
            out.push_back(c == '\\' ? '/' : c);
            continue;
        }
        // A high surrogate is held until the next unit. %UD83D%UDE00 gives 0x10000 + (0x3D<<10) +
        // 0x200 = U+1F600.
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = static_cast<unsigned long>(unit);
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate) {
            append_utf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (static_cast<unsigned long>(unit) - 0xDC00));
            highSurrogate = 0;
            continue;
        }
        // Any other unit, a lone low surrogate included, is encoded on its own.
        append_utf8(out, static_cast<unsigned long>(unit));
    }
    return out;
}

// As QSettings writes a text: a leading '@' doubled; backslash, quote and
// control characters escaped (a hex digit right after a \x escape is
// escaped too, or it would read as part of it); quoted when it holds a
// separator or starts or ends with a blank.
std::string escape_value(std::string_view value)
{
    std::string out;
    // The leading '@' is doubled so that the text is not read back as a typed "@..." value.
    if (!value.empty() && value.front() == '@')
        out.push_back('@');
    bool quote = false;
    bool escapeHexDigit = false;
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=')
            quote = true;
        // After \0 or a \x escape, a following hex digit is itself written as \xNN. Byte 0x01 then
        // 'A' gives "\x1\x41". The flag stays set across such digits, so a run of them is escaped
        // in full.
        if (escapeHexDigit && hex_digit(c) >= 0) {
            out += "\\x";
            out.push_back(kLowerHex[u >> 4]);
            out.push_back(kLowerHex[u & 15]);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case '\0': out += "\\0"; escapeHexDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            // Other control bytes get \x with one or two lowercase digits; 0x1B gives "\x1b".
            if (u <= 0x1F) {
                out += "\\x";
                if (u >> 4)
                    out.push_back(kLowerHex[u >> 4]);
                out.push_back(kLowerHex[u & 15]);
                escapeHexDigit = true;
            } else {
                out.push_back(c);
            }
        }
    }
    // Only spaces can remain at the ends here, since tabs and other control bytes are already
    // escaped.
    if (quote || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

std::string unescape_value(std::string_view raw)
{
    // The trim drops unquoted padding. Spaces inside quotes survive, because the quote characters
    // are only removed afterwards.
    const std::string_view text = trim(raw);
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Every double quote that is not escaped is dropped, wherever it stands.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        // A backslash that ends the text is kept literally.
        if (c != '\\' || i + 1 == text.size()) {
            out.push_back(c);
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'a': out.push_back('\a'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'v': out.push_back('\v'); break;
        // \x consumes every hex digit that follows, so "\x41" gives 'A'.
        case 'x': {
            unsigned long cp = 0;
            while (i + 1 < text.size() && hex_digit(text[i + 1]) >= 0)
                cp = cp * 16 + static_cast<unsigned long>(hex_digit(text[++i]));
            append_utf8(out, cp);
            break;
        }
        default:
            // Octal escapes take any run of digits 0 to 7: "\101" gives 'A' and "\0" gives a NUL
            // byte.
            if (e >= '0' && e <= '7') {
                unsigned long cp = static_cast<unsigned long>(e - '0');
                while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7')
                    cp = cp * 8 + static_cast<unsigned long>(text[++i] - '0');
                append_utf8(out, cp);
            } else {
                out.push_back(e);  // \" \' \? \\ and any other escaped character
            }
        }
    }
    // Texts that start with '@' are written with it doubled; "@Invalid()" is
    // QSettings' empty value.
    if (out.size() >= 2 && out[0] == '@' && out[1] == '@')
        out.erase(0, 1);
    else if (out == "@Invalid()")
        out.clear();
    return out;
}

}  // namespace

void SettingsFile::parse(std::string_view text)
{
    // Any earlier contents are discarded; parse replaces the map wholesale.
    m_values.clear();
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // Without a ']', find gives npos, and the huge length makes substr take the rest of
            // the line.
            const std::string_view name = line.substr(1, line.find(']') - 1);
            // [General] in any case means the top level; [%General] is a real group named General.
            if (is_general(name))
                section.clear();
            else if (name == kEscapedGeneral)
                section = std::string(kGeneral) + "/";
            else
                section = unescape_key(name) + "/";
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // Keys under a section get its prefix. A later duplicate overwrites an earlier one, and
        // lines without '=' are skipped.
        m_values[section + unescape_key(trim(line.substr(0, eq)))] = unescape_value(line.substr(eq + 1));
    }
}

std::string SettingsFile::text() const
{
    // One section per top-level group, [General] first; QSettings keeps the
    // rest of a key below its section, '/' written as '\'.
    std::map<std::string, std::string> sections;
    std::string general;
    for (const auto& [key, value] : m_values) {
        // The first '/' splits off the section. The remainder keeps its inner '/', which
        // escape_key writes as '\': "net/proxy/host" gives [net] with "proxy\host=...".
        const size_t slash = key.find('/');
        const std::string line = escape_key(slash == std::string::npos ? key : key.substr(slash + 1)) + "=" +
                                 escape_value(value) + "\n";
        if (slash == std::string::npos)
            general += line;
        else
            sections[key.substr(0, slash)] += line;
    }
    std::string out;
    if (!general.empty())
        out = "[" + std::string(kGeneral) + "]\n" + general;
    // The std::map orders groups by name, and a blank line separates each section from the one
    // before.
    for (const auto& [name, lines] : sections) {
        if (!out.empty())
            out += "\n";
        // A top-level group called "General" is written as [%General] so that it is not read back
        // as the top level.
        out += "[" + (name == kGeneral ? std::string(kEscapedGeneral) : escape_key(name)) + "]\n" + lines;
    }
    return out;
}

bool SettingsFile::contains(const std::string& key) const
{
    return m_values.count(key) != 0;
}

std::string SettingsFile::value(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

// A key holding '/' creates its groups implicitly; no separate group entry exists.
void SettingsFile::setValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void SettingsFile::remove(const std::string& key)
{
    m_values.erase(key);
    const std::string prefix = key + "/";
    // The map is sorted, so all keys under prefix are contiguous from lower_bound. Removing "a"
    // erases "a", "a/b" and "a/c/d", but not "ab".
    auto it = m_values.lower_bound(prefix);
    while (it != m_values.end() && it->first.compare(0, prefix.size(), prefix) == 0)
        it = m_values.erase(it);
}

// Only keys with a further '/' after the prefix name a child. With keys "a/x", "a/b/y" and "c",
// group "" gives {"a"} and group "a" gives {"b"}. The set removes duplicates and sorts.
std::vector<std::string> SettingsFile::childGroups(const std::string& group) const
{
    const std::string prefix = group.empty() ? std::string() : group + "/";
    std::set<std::string> children;
    for (auto it = m_values.lower_bound(prefix);
         it != m_values.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const size_t slash = it->first.find('/', prefix.size());
        if (slash == std::string::npos)
            continue;
        children.insert(it->first.substr(prefix.size(), slash - prefix.size()));
    }
    return {children.begin(), children.end()};
}

int SettingsFile::load(const char* path, size_t maxBytes)
{
    // The descriptor is closed whether or not the read succeeded.
    const int fd = open_regular_nofollow(path, O_RDONLY, 0);
    if (fd < 0)
        return -1;
    const int result = load(fd, maxBytes);
    ::close(fd);
    return result;
}

int SettingsFile::load(int fd, size_t maxBytes)
{
    std::string text;
    // A longer file is not an error: read_to_end stops once the count passes maxBytes, and what
    // arrived is parsed.
    if (!io::read_to_end(fd, text, maxBytes))
        return -1;
    parse(text);
    return 0;
}

int SettingsFile::store(int fd) const
{
    // pwrite_full writes from offset 0, so the descriptor's current position, for example at the
    // end after load(fd), does not matter.
    const std::string contents = text();
    // Shrink first: the new text may be shorter than the old one.
    if (::ftruncate(fd, 0) != 0 || !io::pwrite_full(fd, contents.data(), contents.size()))
        return -1;
    return 0;
}

}  // namespace zeltrak
