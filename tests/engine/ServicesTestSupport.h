// Helpers for the platform-service tests: a scratch folder and a log collector.
#pragma once

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A fresh folder under the temp dir, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("sugar-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    // Makes this folder the resource root, searched alone and with no look-up table.
    void useAsResourceRoot() const {
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(path());
        files->setSearchPaths({});
        files->setFilenameLookup({});
    }
    // Writes a file below the folder, making its folders; returns its absolute path.
    std::string write(const std::string& relative, const std::string& content) const {
        auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// Collects the error lines logged while it lives.
class LogCapture {
public:
    LogCapture() {
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            if (level < sugar::LogLevel::Error) return;
            std::lock_guard<std::mutex> lock(mutex_);
            errors_.push_back(line);
        });
    }
    ~LogCapture() { sugar::setLogSink(nullptr); }
    std::vector<std::string> errors() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }
    // How many error lines contain every one of the given parts.
    int count(std::initializer_list<std::string> parts) const {
        int n = 0;
        for (const std::string& line : errors()) {
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

} // namespace testsupport
