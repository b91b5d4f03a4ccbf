/*
 * Keeps the pointer to the installed store, implements the in-memory store, and reads and edits
 * ini text held in strings. The in-memory methods all go through readFrom and writeTo, differing
 * only in the map and counter they pass. The ini side cuts the text into lines by offset and
 * classifies each as a header, an entry or neither. findIniValue copies out the first match, while
 * setIniValue uses the offsets to splice one line in and leave the other bytes as they were. The
 * ini functions touch no file and no store.
 */
#include "platform/profile_store.h"

#include <vector>

namespace platform {
namespace {

// Not owned: whoever installs a store must keep it alive until it is replaced or uninstalled.
// Access is not synchronised.
ProfileStore* g_store = nullptr;

bool readFrom(const std::map<MemoryProfileStore::Key, std::string>& map,
              const std::string& section, const std::string& key, std::string* value)
{
    // Map keys match exactly, so unlike the ini functions this lookup heeds case and surrounding
    // blanks.
    const auto found = map.find({section, key});
    if (found == map.end())
        return false;
    *value = found->second;
    return true;
}

bool writeTo(std::map<MemoryProfileStore::Key, std::string>& map, int* writes, bool fail,
             const std::string& section, const std::string& key, const std::string& value,
             std::string* failure)
{
    // Fails before the map or the counter is touched, so the old value survives. The failure text
    // is not cleared by a later success.
    if (fail) {
        *failure = "memory: no space left";
        return false;
    }
    map[{section, key}] = value;
    ++*writes;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Folds only A to Z, independent of the locale; bytes outside ASCII must match exactly.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// One line of ini text: where it starts, its length without the line end, and whether a line
// end follows it.
struct IniLine {
    size_t start = 0;
    size_t length = 0;
    bool hasEnd = false;
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// For "a\r\nb" this gives start 0, length 1 with an end, and start 3, length 1 without one. A
// final line break adds no empty line after it.
std::vector<IniLine> splitLines(std::string_view text)
{
    std::vector<IniLine> lines;
    // A byte-order mark (as editors on some systems write) belongs to no line.
    size_t pos = text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        IniLine line;
        line.start = pos;
        line.hasEnd = end != std::string_view::npos;
        line.length = (line.hasEnd ? end : text.size()) - pos;
        if (line.length > 0 && text[pos + line.length - 1] == '\r')
            --line.length;
        lines.push_back(line);
        pos = line.hasEnd ? end + 1 : text.size();
    }
    return lines;
}

// The section a "[name]" line opens; false for any other line.
bool sectionOf(std::string_view line, std::string_view* name)
{
    line = trimmed(line);
    // Whatever follows the first closing bracket is ignored, so "[ a ] x" opens section "a".
    if (line.size() < 2 || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    *name = trimmed(line.substr(1, close - 1));
    return true;
}

// Splits a "key=value" line; false for comments and lines without '='.
bool entryOf(std::string_view line, std::string_view* key, std::string_view* value)
{
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == ';')
        return false;
    // The first '=' divides the line, so "a=b=c" has key "a" and value "b=c". Quotes are taken off
    // after trimming, which keeps blanks inside them.
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return false;
    *key = trimmed(content.substr(0, equals));
    *value = trimmed(content.substr(equals + 1));
    // A value in double quotes is the text between them.
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
        *value = value->substr(1, value->size() - 2);
    return true;
}

// Line breaks would split the line that setIniValue writes, and '=' or a bracket could move the
// point where a name ends. A name of blanks alone counts as empty.
bool validName(std::string_view name)
{
    name = trimmed(name);
    return !name.empty() && name.find_first_of("[]=\r\n") == std::string_view::npos;
}

} // namespace

ProfileStore* profileStore() { return g_store; }

void setProfileStore(ProfileStore* store) { g_store = store; }

bool MemoryProfileStore::readProfile(const std::string& section, const std::string& entry,
                                     std::string* value)
{
    return readFrom(profile, section, entry, value);
}

bool MemoryProfileStore::writeProfile(const std::string& section, const std::string& entry,
                                      const std::string& value)
{
    return writeTo(profile, &profileWrites, failWrites, section, entry, value, &m_lastFailure);
}

bool MemoryProfileStore::readTokenFile(const std::string& section, const std::string& key,
                                       std::string* value)
{
    return readFrom(tokenFile, section, key, value);
}

bool MemoryProfileStore::writeTokenFile(const std::string& section, const std::string& key,
                                        const std::string& value)
{
    return writeTo(tokenFile, &tokenFileWrites, failWrites, section, key, value, &m_lastFailure);
}

bool MemoryProfileStore::readSettings(const std::string& section, const std::string& key,
                                      std::string* value)
{
    return readFrom(settings, section, key, value);
}

bool MemoryProfileStore::writeSettings(const std::string& section, const std::string& key,
                                       const std::string& value)
{
    return writeTo(settings, &settingsWrites, failWrites, section, key, value, &m_lastFailure);
}

bool findIniValue(std::string_view text, std::string_view section, std::string_view key,
                  std::string* value)
{
    bool inSection = false;
    for (const IniLine& line : splitLines(text)) {
        const std::string_view content = text.substr(line.start, line.length);
        std::string_view name;
        if (sectionOf(content, &name)) {
            // Set anew at each header, so a section that appears twice is searched in both places.
            // The first matching line wins, and *value stays untouched when nothing matches.
            inSection = sameName(name, trimmed(section));
            continue;
        }
        std::string_view lineKey;
        std::string_view lineValue;
        if (inSection && entryOf(content, &lineKey, &lineValue) && sameName(lineKey, trimmed(key))) {
            value->assign(lineValue);
            return true;
        }
    }
    return false;
}

bool setIniValue(std::string_view text, std::string_view section, std::string_view key,
                 std::string_view value, std::string* out)
{
    if (!validName(section) || !validName(key) ||
        value.find_first_of("\r\n") != std::string_view::npos)
        return false;
    section = trimmed(section);
    key = trimmed(key);
    // The value loses its outer blanks here, as entryOf would drop them on reading.
    const std::string newLine = std::string(key) + "=" + std::string(trimmed(value));

    const std::vector<IniLine> lines = splitLines(text);
    bool inSection = false;
    bool sectionFound = false;
    size_t insertAt = std::string_view::npos; // after the section's last non-blank line
    bool insertNeedsBreak = false;
    for (const IniLine& line : lines) {
        const std::string_view content = text.substr(line.start, line.length);
        std::string_view name;
        if (sectionOf(content, &name)) {
            // Only the first block of that name is searched. A line added there still takes effect
            // when a later block holds the same key, because findIniValue meets it first.
            if (inSection)
                break; // the wanted section ended without the key
            inSection = sameName(name, section);
            sectionFound = sectionFound || inSection;
        } else if (inSection) {
            std::string_view lineKey;
            std::string_view lineValue;
            if (entryOf(content, &lineKey, &lineValue) && sameName(lineKey, key)) {
                // Only the line's content is exchanged. Its own line end, "\r\n" included, and a
                // leading byte-order mark lie outside the offsets and are kept.
                std::string result(text.substr(0, line.start));
                result += newLine;
                result += text.substr(line.start + line.length);
                *out = std::move(result);
                return true;
            }
            // Blank lines do not move the insertion point, so a new entry goes before the gap that
            // separates sections. Adding y=2 to "[a]\nx=1\n\n[b]\n" inserts at offset 8 and gives
            // "[a]\nx=1\ny=2\n\n[b]\n".
            if (trimmed(content).empty())
                continue;
        } else {
            continue;
        }
        // The section's header or one of its non-blank lines: insert after it.
        const size_t lineEnd = line.start + line.length;
        // The search starts where the content ends, so it finds this line's own '\n' and steps
        // over a '\r' before it. For "[a]\r\n" it starts at 3, finds 4 and inserts at 5.
        insertAt = line.hasEnd ? text.find('\n', lineEnd) + 1 : text.size();
        insertNeedsBreak = !line.hasEnd;
    }

    // Built apart and moved to *out last, so text may be a view of the very string that out points
    // to.
    std::string result;
    // A found section has set insertAt at its header, so the cuts below never use npos.
    if (sectionFound) {
        result.assign(text.substr(0, insertAt));
        // A section ending the text without a line break needs one first: "[a]" becomes
        // "[a]\ny=2\n".
        if (insertNeedsBreak)
            result += '\n';
        result += newLine;
        result += '\n';
        result += text.substr(insertAt);
    } else {
        result.assign(text);
        // Ends an unfinished last line, then leaves one blank line before the new header: "x=1"
        // becomes "x=1\n\n[b]\ny=2\n". Empty text gets neither and starts with the header.
        if (!result.empty() && result.back() != '\n')
            result += '\n';
        if (!result.empty())
            result += '\n';
        result += "[" + std::string(section) + "]\n" + newLine + "\n";
    }
    *out = std::move(result);
    return true;
}

} // namespace platform
