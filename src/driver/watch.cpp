// Watching files through inotify: the folders of the watched files, and the events that name one.
#include "driver/watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/console.h"
#include "library/names.h"

namespace plovane {

namespace {

// An editor's save may come as several events (a new file, a write, a rename): the render waits
// until the folder has been quiet this long.
constexpr int kSettleMilliseconds = 100;

constexpr uint32_t kChangeEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB;

struct WatchedFile {
    int watch;         // the inotify watch of its folder
    std::string base;  // its name in that folder
};

// True when the events in \a buffer name one of \a files, or some were lost (the queue
// overflowed): one of them may have.
bool namesAWatchedFile(const char* buffer, ssize_t length, const std::vector<WatchedFile>& files) {
    for (ssize_t at = 0; at < length;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        if ((event.mask & IN_Q_OVERFLOW) != 0) return true;
        const char* name = buffer + at + sizeof(inotify_event);
        for (const WatchedFile& file : files) {
            if (event.wd == file.watch && event.len > 0 && file.base == name) return true;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
    return false;
}

}  // namespace

int watchFiles(Console& console, const std::vector<std::string>& names, void (*render)(void* user),
               void* user) {
    const int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) {
        consolePrintf(console, "\nCannot watch the files for changes.\n");
        return 1;
    }
    std::vector<WatchedFile> files;
    auto watchFolderOf = [&](const std::string& name) {
        const NameParts parts = splitName(name);
        const std::string prefix = parts.prefix();
        const std::string folder = prefix.empty() ? std::string(".") : prefix;
        const int watch = inotify_add_watch(fd, folder.c_str(), kChangeEvents);
        if (watch < 0) {
            consolePrintf(console, "\nCannot watch the files for changes : %s\n", folder.c_str());
            return false;
        }
        WatchedFile file{watch, parts.base};
        file.base.append(parts.extension);
        files.push_back(file);
        return true;
    };
    for (const std::string& name : names) {
        bool watched = watchFolderOf(name);
        // A file named by a symbolic link changes where the link leads: that folder is watched too
        // (a change of the link itself is seen in its own folder).
        if (watched) {
            if (char* target = realpath(name.c_str(), nullptr)) {
                if (name != target) watched = watchFolderOf(target);
                std::free(target);
            }
        }
        if (!watched) {
            close(fd);
            return 1;
        }
    }
    // Aligned for the events it holds.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) {
            close(fd);
            return 1;
        }
        if (!namesAWatchedFile(buffer, length, files)) continue;
        pollfd quiet{fd, POLLIN, 0};
        while (poll(&quiet, 1, kSettleMilliseconds) > 0) {
            if (read(fd, buffer, sizeof buffer) <= 0) break;
        }
        render(user);
    }
}

}  // namespace plovane
