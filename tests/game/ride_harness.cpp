#include "game/ride_harness.h"

#include "frame_step/frame_step.h"
#include "framework/mg_context.h"
#include "game/rodeo_state.h"
#include "game/setup.h"
#include "platform/sound_device.h"
#include "platform/window_message.h"

#include <algorithm>
#include <stdexcept>

namespace gametest {
namespace {

class RecordingBuffer : public platform::SoundBuffer {
public:
    RecordingBuffer(std::string name, RideHarness* harness)
        : m_name(std::move(name)), m_harness(harness)
    {
    }
    void play(bool loop) override
    {
        m_playing = true;
        record(loop ? SoundAction::Loop : SoundAction::Play);
    }
    void stop() override
    {
        m_playing = false;
        record(SoundAction::Stop);
    }
    bool isPlaying() const override { return m_playing; }

private:
    void record(SoundAction action)
    {
        m_harness->sounds.push_back({m_harness->tickCount, m_name, action});
    }
    std::string m_name;
    RideHarness* m_harness;
    bool m_playing = false;
};

class RecordingDevice : public platform::SoundDevice {
public:
    explicit RecordingDevice(RideHarness* harness) : m_harness(harness) {}
    std::unique_ptr<platform::SoundBuffer> createBuffer(const platform::AudioFormat&,
                                                        const uint8_t*, size_t size) override
    {
        return std::make_unique<RecordingBuffer>(SoundNameForSize(size), m_harness);
    }

private:
    RideHarness* m_harness;
};

template <class Work>
Work& WorkOf(MgStateFn first)
{
    MgTask* task = FindTask(first);
    if (task == nullptr)
        throw std::logic_error("task not found");
    return *static_cast<Work*>(task->work);
}

void Send(platform::WindowMessage message)
{
    platform::MessageRecord record;
    record.message = message;
    record.x = g_mg.mouseX;
    record.y = g_mg.mouseY;
    mgGameOnMessage(&record);
}

} // namespace

MgTask* FindTask(MgStateFn first)
{
    for (MgTask* t = g_mg.head.next; t != nullptr && t != &g_mg.tail; t = t->next)
        if (t->table != nullptr && t->table[0] == first)
            return t;
    return nullptr;
}

RideHarness::RideHarness(const std::string& sheetDir)
{
    g_mg = MgContext{};
    g_rodeo = RodeoState{};
    assets = std::make_unique<TestAssetFolder>();
    for (const auto& [name, path] : assets->paths())
        host.assets[name] = path;
    if (!sheetDir.empty())
        for (const SheetSize& sheet : kSheetSizes)
            host.assets[sheet.name] = sheetDir + "/" + sheet.name;
    platform::setCursorControl(&cursor);
    cursor.setPosition({0, 0}); // outside the picture: the system pointer shows
    platform::setSoundDeviceFactory(
        [this] { return std::make_unique<RecordingDevice>(this); });
    mgSetGameSetUp(SetUpGame);
    if (mgGameInit() != 0)
        throw std::runtime_error("mgGameInit failed");
}

RideHarness::~RideHarness()
{
    mgGameShutdown();
    mgSetGameSetUp(nullptr);
    platform::setSoundDeviceFactory({});
    platform::setCursorControl(nullptr);
}

void RideHarness::tick()
{
    ++tickCount;
    lastTickMs = platform::nowMs();
    g_mg.nextFrameTime = lastTickMs; // exactly one tick is due
    mgGameStep(1);
    clock.advance(kTickMs);
}

void RideHarness::lateStep(uint32_t lateMs)
{
    tickCount += static_cast<int>(lateMs / kTickMs) + 1;
    lastTickMs = platform::nowMs();
    g_mg.nextFrameTime = lastTickMs - lateMs;
    mgGameStep(1);
    clock.advance(kTickMs);
}

void RideHarness::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        tick();
}

bool RideHarness::tickUntil(const std::function<bool()>& pred, int limit)
{
    for (int i = 0; i < limit; ++i) {
        tick();
        if (pred())
            return true;
    }
    return false;
}

void RideHarness::pressRight()
{
    Send(platform::WindowMessage::RightButtonDown);
    Send(platform::WindowMessage::RightButtonUp);
}

void RideHarness::pressLeft()
{
    Send(platform::WindowMessage::LeftButtonDown);
    Send(platform::WindowMessage::LeftButtonUp);
}

void RideHarness::startRun() { host.SetRunState(kRequestStart); }

void RideHarness::stopRun() { host.SetRunState(kRequestStop); }

void RideHarness::pause(uint32_t ms)
{
    host.SetRunState(kRequestTogglePause);
    mgGameStop(1);
    // The frame keeps stepping while paused; no task runs.
    for (uint32_t t = 0; t < ms; t += kTickMs) {
        g_mg.nextFrameTime = platform::nowMs();
        mgGameStep(1);
        clock.advance(std::min(kTickMs, ms - t));
    }
    host.SetRunState(kRequestTogglePause);
    mgGameStop(0);
}

MainState RideHarness::mainState() const
{
    MgTask* task = FindTask(Title);
    return task ? static_cast<MainState>(task->state) : MainState::End;
}

BullState RideHarness::bullState() const
{
    MgTask* task = FindTask(BullIdle);
    return task ? static_cast<BullState>(task->state) : BullState::End;
}

MainWork& RideHarness::mainWork() const { return WorkOf<MainWork>(Title); }

BullWork& RideHarness::bullWork() const { return WorkOf<BullWork>(BullIdle); }

std::vector<SoundEvent> RideHarness::soundEvents(const std::string& name) const
{
    std::vector<SoundEvent> out;
    for (const SoundEvent& e : sounds)
        if (e.sound == name)
            out.push_back(e);
    return out;
}

} // namespace gametest
