// fake_host.h -- a host and main window for tests of the framework and the game: a settable
// run state, recorded results and run-state requests, assets served from a map, and a
// picture window that remembers what was presented. Registered for the scope's lifetime.
#pragma once

#include "framework/mg_host.h"
#include "platform/picture_window.h"
#include "platform/surface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace test {

class FakePictureWindow : public platform::PictureWindow {
public:
    platform::Point origin{100, 50};
    int depth = 32;
    bool canShow = true;
    int presents = 0;
    bool destroyed = false;
    std::vector<uint32_t> lastPicture; // 400 x 300, 0xAARRGGBB
    int lastWidth = 0;
    int lastHeight = 0;
    std::vector<platform::Rect> lastChanged; // the parts the last present said could differ
    // Memory the window offers to compose in, at sharedBits per pixel (0: none offered).
    int sharedBits = 0;
    std::shared_ptr<std::vector<uint8_t>> shared;

    platform::Point clientOriginOnScreen() const override { return origin; }
    int screenDepth() const override { return depth; }
    bool showPicture(const platform::Surface& picture, const uint32_t* palette,
                     std::span<const platform::Rect> changed) override
    {
        ++presents;
        lastChanged.assign(changed.begin(), changed.end());
        lastWidth = picture.width();
        lastHeight = picture.height();
        lastPicture.resize(static_cast<size_t>(lastWidth) * lastHeight);
        platform::convertToArgb(picture, lastPicture.data(), lastWidth, palette);
        return canShow;
    }
    std::unique_ptr<platform::Surface> createSharedPicture(int width, int height,
                                                           int bitsPerPixel) override
    {
        if (sharedBits == 0 || bitsPerPixel != sharedBits)
            return nullptr;
        const int pitch = width * bitsPerPixel / 8;
        shared = std::make_shared<std::vector<uint8_t>>(size_t(pitch) * size_t(height));
        return platform::Surface::createOver(shared->data(), pitch, width, height, bitsPerPixel,
                                             shared);
    }
    void destroy() override { destroyed = true; }
};

struct ReportedResult {
    std::string text;
    uint32_t ms;
};

class FakeHost : public CMgHost, public CMgMainWindow {
public:
    FakeHost() { mgSetMainWindow(this); }
    ~FakeHost() override
    {
        if (mgGetMainWindow() == this)
            mgSetMainWindow(nullptr);
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    FakePictureWindow window;
    int runState = kRunStopped;
    int stepInterval = 0;
    std::vector<int> runStateRequests;
    std::vector<ReportedResult> results;
    std::map<std::string, std::string> assets; // lower-case name -> path
    int hidden = 0;
    int destroyedMainWindow = 0;

    platform::PictureWindow* GetPictureWindow() override { return &window; }
    void SetRunState(int request) override
    {
        runStateRequests.push_back(request);
        if (request == kRequestStop)
            runState = kRunStopped;
        else if (request == kRequestStart && runState == kRunStopped)
            runState = kRunRunning;
        else if (request == kRequestTogglePause && runState != kRunStopped)
            runState = runState == kRunRunning ? kRunPaused : kRunRunning;
    }
    int GetRunState() override { return runState; }
    void ReportResult(const char* text, uint32_t ms) override { results.push_back({text, ms}); }
    void SetStepInterval(int ms) override { stepInterval = ms; }
    int GetStepInterval() override { return stepInterval; }
    const char* FindAsset(const char* name) override
    {
        std::string key(name);
        for (char& c : key)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const auto it = assets.find(key);
        return it == assets.end() ? nullptr : it->second.c_str();
    }

    CMgHost* GetHost() override { return this; }
    void HideMainWindow() override { ++hidden; }
    void DestroyMainWindow() override { ++destroyedMainWindow; }
};

} // namespace test
