/*
 * Lists a folder's files and reads them one after another on a worker thread, while a 50 ms timer
 * on the owner's thread collects the finished rows and hands them to a callback. The two sides
 * meet in a channel guarded by a mutex. Start makes a fresh channel that the worker co-owns, so a
 * cancelled worker can finish its file into a channel that is no longer read.
 */
#include "mainwin/archivepage_scan.h"

#include <atomic>
#include <mutex>

struct ArchiveScan::Channel {
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::vector<ArchiveRow> rows;  // scanned, not yet taken
    int listed = 0;
    bool done = false;
};

ArchiveScan::ArchiveScan(QObject* parent, RowsTaken rows, std::function<void()> done)
    : QObject(parent), rows_(std::move(rows)), done_(std::move(done))
{
    pool_.setMaxThreadCount(1);
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { Take(); });
}

ArchiveScan::~ArchiveScan()
{
    Cancel();
    pool_.waitForDone();
}

void ArchiveScan::Start(const std::string& folder, const std::string& filter, int areaStyle, int maxRows)
{
    Cancel();
    channel_ = std::make_shared<Channel>();
    taken_ = 0;
    pool_.start([c = channel_, folder, filter, areaStyle, maxRows] {
        std::vector<std::string> names = ListArchiveFiles(folder, filter);
        if (names.size() > size_t(maxRows))
            names.resize(size_t(maxRows));
        {
            const std::lock_guard<std::mutex> hold(c->lock);
            c->listed = int(names.size());
        }
        for (const std::string& name : names) {
            if (c->cancelled)
                return;
            ArchiveRow row = ScanArchiveFile(folder, name, areaStyle);
            const std::lock_guard<std::mutex> hold(c->lock);
            c->rows.push_back(std::move(row));
        }
        const std::lock_guard<std::mutex> hold(c->lock);
        c->done = true;
    });
    poll_.start();
}

void ArchiveScan::Cancel()
{
    if (channel_)
        channel_->cancelled = true;
    channel_.reset();
    poll_.stop();
}

void ArchiveScan::Take()
{
    if (!channel_)
        return;
    std::vector<ArchiveRow> rows;
    int listed = 0;
    bool done = false;
    {
        const std::lock_guard<std::mutex> hold(channel_->lock);
        // Swapping empties the shared vector under the lock, so a row is delivered once and the
        // worker is held up only briefly.
        rows.swap(channel_->rows);
        listed = channel_->listed;
        done = channel_->done;
    }
    // With 5 rows already taken, a batch of 3 starts at row 6 and leaves taken_ at 8.
    const int first = taken_ + 1;
    taken_ += int(rows.size());
    rows_(first, rows, listed);
    if (done) {
        channel_.reset();
        poll_.stop();
        done_();
    }
}
