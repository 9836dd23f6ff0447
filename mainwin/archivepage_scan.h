// The archive list's folder scan on a thread of its own: the window takes
// the rows as they come, a few times a second, and never waits for a file.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "projectfiles/archive.h"

class ArchiveScan : public QObject {
public:
    // `rows(first, rows, listed)`: rows scanned since the last call, the
    // first of them being the list's row `first` (from 1), and the number of
    // files the scan lists (0 while the folder is still being listed).
    // `done()`: the scan ended; not called for a cancelled one.
    using RowsTaken = std::function<void(int first, std::vector<ArchiveRow>& rows, int listed)>;
    ArchiveScan(QObject* parent, RowsTaken rows, std::function<void()> done);
    // Cancels the scan and waits for the file being read.
    ~ArchiveScan() override;

    // Scans `folder` (ending with a separator) for at most `maxRows` files;
    // a scan still running is cancelled.
    void Start(const std::string& folder, const std::string& filter, int areaStyle, int maxRows);
    // No more rows of the scan are given.
    void Cancel();
    bool Running() const { return channel_ != nullptr; }

private:
    struct Channel;
    void Take();

    RowsTaken rows_;
    std::function<void()> done_;
    QThreadPool pool_;  // one thread: a cancelled scan ends before the next begins
    QTimer poll_;
    std::shared_ptr<Channel> channel_;
    int taken_ = 0;
};
