// A path that turns from a regular file into a FIFO and back, as fast as a
// thread can rename: a reader that checks the path and then opens it again
// meets the FIFO at its open and waits for a writer that never comes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

class FifoSwap {
public:
    FifoSwap(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
        : path_((folder / name).string()), fifo_((folder / "swap.fifo").string()), file_((folder / "swap.file").string())
    {
        ::mkfifo(fifo_.c_str(), 0600);
        std::ofstream(file_, std::ios::binary) << bytes;
        const std::string tmp = (folder / "swap.tmp").string();
        // Both stay linked under their own names, so a reader held on the
        // FIFO can always be let go.
        thread_ = std::thread([this, tmp] {
            while (!stop_) {
                for (const std::string& from : {fifo_, file_}) {
                    ::unlink(tmp.c_str());
                    if (::link(from.c_str(), tmp.c_str()) == 0)
                        std::rename(tmp.c_str(), path_.c_str());
                }
            }
        });
    }
    ~FifoSwap()
    {
        stop_ = true;
        thread_.join();
    }

    const std::string& path() const { return path_; }

    // Runs `read` `times` times; returns how many runs were held on the FIFO
    // (each let go by a writer after a wait no reader of a small file needs).
    int HeldRuns(int times, const std::function<void()>& read)
    {
        int held = 0;
        for (int i = 0; i < times; ++i) {
            std::future<void> run = std::async(std::launch::async, read);
            if (run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
                ++held;
                while (run.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
                    const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            run.get();
        }
        return held;
    }

private:
    std::string path_, fifo_, file_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
