// Status: the outcome of every data-layer call that can fail.
//
// The data layer never throws. A call that can fail returns a Status; a
// call that also produces a value takes an out-parameter that is written
// only when the Status is ok(). The message is Portuguese text meant for
// the user as it stands (the application shows it unchanged); it names the
// file, and for damaged files the byte offset, so support staff can find
// the fault.
#pragma once

#include <string>
#include <utility>

namespace zv {

class Status {
public:
    enum class Code {
        kOk = 0,
        kNotFound,         // a file, field, record or key that does not exist
        kCorruption,       // bytes on disk that break the format
        kIOError,          // the operating system refused a read or write
        kLocked,           // another program holds the record or file
        kInvalidArgument,  // a value or expression the caller gave is unusable
        kNotSupported,     // a valid file feature this engine does not handle
    };

    Status() = default;
    static Status OK() { return Status(); }
    static Status NotFound(std::string msg) { return Status(Code::kNotFound, std::move(msg)); }
    static Status Corruption(std::string msg) {
        return Status(Code::kCorruption, std::move(msg));
    }
    static Status IOError(std::string msg) { return Status(Code::kIOError, std::move(msg)); }
    static Status Locked(std::string msg) { return Status(Code::kLocked, std::move(msg)); }
    static Status InvalidArgument(std::string msg) {
        return Status(Code::kInvalidArgument, std::move(msg));
    }
    static Status NotSupported(std::string msg) {
        return Status(Code::kNotSupported, std::move(msg));
    }

    bool ok() const { return code_ == Code::kOk; }
    Code code() const { return code_; }
    bool IsNotFound() const { return code_ == Code::kNotFound; }
    bool IsCorruption() const { return code_ == Code::kCorruption; }
    bool IsIOError() const { return code_ == Code::kIOError; }
    bool IsLocked() const { return code_ == Code::kLocked; }
    bool IsInvalidArgument() const { return code_ == Code::kInvalidArgument; }
    bool IsNotSupported() const { return code_ == Code::kNotSupported; }

    // The user-facing Portuguese text; empty for OK.
    const std::string& message() const { return message_; }

    // Returns a copy whose message is prefixed with `context` and ": ".
    Status WithContext(const std::string& context) const {
        if (ok()) return *this;
        return Status(code_, context + ": " + message_);
    }

private:
    Status(Code code, std::string msg) : code_(code), message_(std::move(msg)) {}

    Code code_ = Code::kOk;
    std::string message_;
};

}  // namespace zv

// Returns from the enclosing function when `expr` yields a failed Status.
#define ZV_RETURN_IF_ERROR(expr)                \
    do {                                        \
        ::zv::Status zv_status_ = (expr);       \
        if (!zv_status_.ok()) return zv_status_; \
    } while (0)
