#pragma once
// Standard output for the subcommands that print their results (`sim`, `check`). A result
// that never reached its reader is a failure: this stream remembers why the first write was
// lost (a full disk, a closed pipe, a closed descriptor), so the command can say so and exit
// non-zero instead of reporting success over nothing.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace pw {

// A file descriptor written through a buffer of its own (no C++ stream: a page's recording
// goes through it, and a page's download has no stream library).
class FdWriter {
public:
    explicit FdWriter(int fd);
    ~FdWriter() { Flush(); }
    FdWriter(const FdWriter&) = delete;
    FdWriter& operator=(const FdWriter&) = delete;

    void Write(std::string_view text);
    // Sends what is buffered to the descriptor; false when anything was lost, now or before.
    bool Flush();
    // Empty while every byte has been written; else why the first write failed.
    const std::string& error() const { return error_; }

private:
    int fd_;
    std::string error_;
    std::size_t used_ = 0;
    char buffer_[1 << 14];
};

// The same as a stream buffer, for the subcommands that print with std::ostream.
class FdOutput : public std::streambuf {
public:
    explicit FdOutput(int fd) : writer_(fd) {}
    const std::string& error() const { return writer_.error(); }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return writer_.Flush() ? 0 : -1; }

private:
    FdWriter writer_;
};

// The process's standard output as such a stream. `Finish` flushes it and, when anything was
// lost, writes one line "COMMAND: cannot write the output: WHY" to stderr and returns false.
class StandardOutput {
public:
    StandardOutput();
    std::ostream& stream() { return stream_; }
    bool Finish(const std::string& command);

private:
    FdOutput buffer_;
    std::ostream stream_;
};

// A file written the same way, so a recording on a full disk says why, whatever the C++
// library's file streams leave in errno. A regular file at PATH (or none) is not touched
// until Commit: the bytes go to a temporary file beside it, created exclusively under a random
// name, which Commit renames into place (writing goes on into it there). Closed without a
// Commit, the temporary file is removed and PATH stays as it was: a failed start never
// replaces a recording with a stub. Anything else at PATH (a device, a pipe) is written in
// place from the start.
class FileOutput {
public:
    // Null with the reason in WHY when PATH cannot be written.
    static std::unique_ptr<FileOutput> Create(const std::string& path, std::string* why);
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    void Write(std::string_view text) { writer_.Write(text); }
    void Flush() { writer_.Flush(); }
    // What was written so far becomes PATH; empty, or why not.
    std::string Commit();
    // Flushes and closes the file: empty when every byte reached it, else why not.
    std::string Close();

private:
    FileOutput(int fd, std::string path, std::string temp);
    int fd_;
    std::string path_, temp_;  // temp_ empty: written in place, or committed
    FdWriter writer_;
};

}  // namespace pw
