// main.cpp -- assetgen: makes every picture and sound of resources/ and the pictures of
// docs/assets/, checks them against the fixed rules and fails loudly when one breaks.
//   assetgen --resources DIR [--docs DIR]
#include "bmp_file.h"
#include "wav_file.h"
#include "scenes.h"
#include "sheets.h"
#include "paint_kit.h"
#include "sounds.h"
#include "ui_files.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

int fail(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

// Writes the sheets and reads them back, so the check covers the bytes that are committed.
void writeSheets(const Sheets& sheets, const std::string& dir, std::vector<std::string>& problems) {
    const std::pair<const char*, const IndexedImage*> files[] = {
        {"bg.bmp", &sheets.bg}, {"miron.bmp", &sheets.miron}, {"cow.bmp", &sheets.cow}, {"parts.bmp", &sheets.parts},
        {"en/parts.bmp", &sheets.partsEnglish}, {"en/bg.bmp", &sheets.bgEnglish}};
    Sheets back;
    IndexedImage* targets[] = {&back.bg,    &back.miron,        &back.cow,
                               &back.parts, &back.partsEnglish, &back.bgEnglish};
    QDir().mkpath(QString::fromStdString(dir + "/en"));
    int i = 0;
    for (const auto& [name, image] : files) {
        const std::string path = dir + "/" + name;
        if (!writeFile(path, encodeBmp8(*image, sheets.table))) {
            problems.push_back("cannot write " + path);
            return;
        }
        std::vector<uint8_t> bytes;
        std::string reason;
        std::array<Rgb, 256> table;
        if (!readFile(path, bytes) || !decodeBmp8(bytes, *targets[i], table, reason)) {
            problems.push_back(path + ": " + reason);
            return;
        }
        if (table != sheets.table) problems.push_back(path + ": colour table differs");
        back.table = table;
        ++i;
    }
    checkSheets(back, problems);
}

} // namespace

int main(int argc, char** argv) {
    std::string resources, docs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--resources") resources = argv[i + 1];
        else if (flag == "--docs") docs = argv[i + 1];
    }
    if (resources.empty()) {
        std::fprintf(stderr, "usage: assetgen --resources DIR [--docs DIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::vector<std::string> problems;
    const Sheets sheets = makeSheets(problems);
    if (!problems.empty()) return fail(problems);
    writeSheets(sheets, resources + "/assets", problems);
    if (!problems.empty()) return fail(problems);
    const std::vector<SoundFile> sounds = makeSounds(problems);
    if (!problems.empty()) return fail(problems);
    writeSounds(sounds, resources + "/assets", problems);
    if (!problems.empty()) return fail(problems);
    for (const SoundFile& s : sounds) {
        std::printf("%-10s %6.2f s  %s\n", s.file.c_str(), double(s.samples.size()) / kSampleRate, s.what.c_str());
        if (s.loops) {
            std::printf("%-10s loop joint: %.0f%% of the tune's own sample steps are as big or bigger\n", "",
                        100 * loopJoinShare(s.samples));
        }
    }

    const std::vector<UiPicture> ui = drawUiPictures();
    writeUiPictures(ui, resources, problems);
    if (!problems.empty()) return fail(problems);
    if (!docs.empty()) {
        std::vector<std::string> written;
        if (!writeContactSheets(sheets, docs, written)) problems.push_back("cannot write the contact sheets");
        if (!straightAlpha(uiContactSheet(ui, resources)).save(QString::fromStdString(docs + "/assets/ui-pictures.png"), "PNG")) {
            problems.push_back("cannot write the UI contact sheet");
        }
    }
    return fail(problems);
}
