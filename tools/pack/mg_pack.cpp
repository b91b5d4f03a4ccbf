// mg_pack.cpp -- writes the asset archive: the header (magic, count), one directory entry
// per file (magic, name length, data size, name bytes without terminator), then the files'
// bytes back to back in directory order. All numbers 32-bit little-endian, no padding.
//   mg_pack OUTPUT NAME=FILE [NAME=FILE ...]
// The entries keep the order of the arguments. The output is written to OUTPUT.tmp and
// renamed, so an interrupted run never leaves a half archive behind.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kArchiveMagic = 0x54549022;
constexpr uint32_t kEntryMagic = 0x98982133;

struct Entry {
    std::string name;
    std::vector<char> data;
};

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "mg_pack: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("usage: mg_pack OUTPUT NAME=FILE [NAME=FILE ...]");
    const std::string output = argv[1];
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) return fail("bad entry '" + arg + "'");
        std::ifstream in(arg.substr(eq + 1), std::ios::binary);
        if (!in) return fail("cannot read " + arg.substr(eq + 1));
        Entry e{arg.substr(0, eq), std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
        if (in.bad()) return fail("cannot read " + arg.substr(eq + 1));
        if (e.data.size() > 0xFFFFFFFFu) return fail(e.name + " is too large");
        entries.push_back(std::move(e));
    }
    std::string head;
    put32(head, kArchiveMagic);
    put32(head, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        put32(head, kEntryMagic);
        put32(head, static_cast<uint32_t>(e.name.size()));
        put32(head, static_cast<uint32_t>(e.data.size()));
        head += e.name;
    }
    const std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        for (const Entry& e : entries) out.write(e.data.data(), static_cast<std::streamsize>(e.data.size()));
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return fail("cannot write " + temp);
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail("cannot replace " + output);
    }
    return 0;
}
