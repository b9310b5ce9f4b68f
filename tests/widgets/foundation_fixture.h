#pragma once
// What start-up tests share: a store to start from, and the stand-ins for every
// service that would wait for a person or start a process.
#include "app/tray.h"
#include "support/process_double.h"
#include "support/recording_services.h"
#include "support/store.h"

#include <map>

namespace foundationtest {

using Store = std::map<QString, QString>;

// A complete, valid store for a start in window mode, with the given changes.
inline Store validStore(const Store& changes = {})
{
    Store store = {{"Location", "/opt/player/bin/play"}, {"Leftclick", "0"}, {"m3u_to_play", "/music/list.m3u"},
                   {"autoplay", "0"},  {"Startup", "0"}, {"Startupsys", "0"}, {"starthide", "0"}};
    for (const auto& [key, value] : changes)
        store[key] = value;
    return store;
}

// Clears the store and the tray record around each test.
struct Services {
    Services()
    {
        testsupport::clearStore();
        app::TrayIconData = {};
    }
    ~Services()
    {
        testsupport::clearStore();
        app::TrayIconData = {};
    }
    platform::RecordingMessageBoxes boxes;
    platform::RecordingTrayService tray;
    platform::RecordingFileDialogs dialogs;
    platform::RecordingProcessStarter processes;
};

} // namespace foundationtest
