// DLNA tests run in the private network namespace that scripts/netns-run.sh makes: the kit binds to
// CV_DLNA_INTERFACE (cvdlna0, 10.231.0.1) and renderers live behind CV_DLNA_FAR_NETNS (10.231.0.2).
// Without it every test skips, saying why.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/dlna_renderer.h"
#include "media/dlna/DLNAManager.h"
#include "media/dlna/DLNAMediaController.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/upnp/upnp_kit.h"
#include "support/clock_fixture.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"

namespace dlnatest {

inline std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Records what a casting object tells its delegate.
class RecordingDelegate : public DLNAMediaControllerDelegate {
public:
    std::vector<std::shared_ptr<DLNAServiceObject>> added, removed;
    std::vector<int> loadStates, playbackStates, volumes;
    std::vector<bool> seeks, volumeSets;
    std::vector<DLNAPositionInfo> positions;
    void mediaRenderAdded(const std::shared_ptr<DLNAServiceObject>& r) override { added.push_back(r); }
    void mediaRenderRemoved(const std::shared_ptr<DLNAServiceObject>& r) override { removed.push_back(r); }
    void mediaPositionInfoReceived(const DLNAPositionInfo& p) override { positions.push_back(p); }
    void mediaPlayerLoadStateDidChange(int s) override { loadStates.push_back(s); }
    void mediaPlayerPlaybackStateDidChange(int s) override { playbackStates.push_back(s); }
    void mediaSeekResultReceived(bool ok) override { seeks.push_back(ok); }
    void mediaSetVolumeResultReceived(bool ok) override { volumeSets.push_back(ok); }
    void mediaGetVolumeReceived(int v) override { volumes.push_back(v); }
};

class DlnaFixture : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        if (const auto why = env("CV_DLNA_SKIP"); !why.empty())
            GTEST_SKIP() << "DLNA tests need a private network namespace: " << why;
        if (env("CV_DLNA_INTERFACE").empty() || env("CV_DLNA_FAR_NETNS").empty())
            GTEST_SKIP() << "DLNA tests need a private network namespace: not run through scripts/netns-run.sh";
        platform::upnp::setInterface(env("CV_DLNA_INTERFACE"));
        // One home for the run, emptied for each test: the kept-offline folder is fixed at first use.
        for (const auto& entry : std::filesystem::directory_iterator(sharedHome().home()))
            std::filesystem::remove_all(entry.path());
        ASSERT_TRUE(platform::Sandbox::setHome(sharedHome().home()));   // the defaults start empty
    }

    void TearDown() override {
        controllers_.clear();
        renderers_.clear();
        DLNAManager::instance().waitForKitQueue();
        EXPECT_FALSE(DLNAManager::instance().isKitRunning()) << "a casting object outlived its test";
        platform::upnp::setInterface("");
        ClockFixture::TearDown();
    }

    static const TemporarySandbox& sharedHome() {
        static const TemporarySandbox sandbox;
        return sandbox;
    }
    const std::string& home() const { return sharedHome().home(); }

    // A scripted renderer on the far end, started; port and UUID differ per renderer.
    emu::DlnaRenderer& renderer(emu::DlnaRendererOptions options = {}) {
        options.netnsPath = env("CV_DLNA_FAR_NETNS");
        options.address = "10.231.0.2";
        // Every renderer of the process has its own UUID, so that none is taken for one of an earlier test.
        static int made = 0;
        char uuid[64];
        std::snprintf(uuid, sizeof uuid, "uuid:5c0e1d2a-0000-4000-8000-%012d", ++made);
        if (options.uuid == emu::DlnaRendererOptions{}.uuid) options.uuid = uuid;
        auto r = std::make_unique<emu::DlnaRenderer>(options);
        std::string error;
        EXPECT_TRUE(r->start(&error)) << error;
        renderers_.push_back(std::move(r));
        return *renderers_.back();
    }

    // A casting object with a recording delegate, kept until the test ends.
    std::shared_ptr<DLNAMediaController> controller(const std::shared_ptr<RecordingDelegate>& delegate) {
        auto c = DLNAMediaController::create();
        c->delegate = delegate;
        controllers_.push_back(c);
        return c;
    }

    // Searches and waits until the renderer with this UUID is known to `delegate`.
    bool waitForRenderer(const std::shared_ptr<DLNAMediaController>& c, const std::shared_ptr<RecordingDelegate>& d,
                         const std::string& uuid) {
        const auto known = [&] {
            for (const auto& r : d->added)
                if (r->uuid == uuid) return true;
            return false;
        };
        // A search answer can be lost while the kit starts: ask again every few seconds, until the
        // hang limit.
        const auto until = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        do {
            c->refreshRenderer();
            // waits-check: allow (the time between two searches; the wait itself goes on to the hang limit)
            if (runMainUntil(known, 4)) return true;
        } while (std::chrono::steady_clock::now() < until);
        return known();
    }

    std::vector<std::shared_ptr<DLNAMediaController>> controllers_;
    std::vector<std::unique_ptr<emu::DlnaRenderer>> renderers_;
};

}  // namespace dlnatest
