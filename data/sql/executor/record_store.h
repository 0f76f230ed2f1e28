// RecordStore: the records one table slot contributed to a statement's
// rows, as raw DBF bytes in one growing buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace zv::sql {

constexpr uint32_t kNoRecord = UINT32_MAX;

class RecordStore {
public:
    explicit RecordStore(uint32_t record_length) : length_(record_length) {}
    uint32_t Add(const char* rec) {
        size_t at = bytes_.size();
        bytes_.resize(at + length_);
        std::memcpy(bytes_.data() + at, rec, length_);
        return count_++;
    }
    void DropLast() {
        bytes_.resize(bytes_.size() - length_);
        --count_;
    }
    const char* Get(uint32_t i) const {
        return i == kNoRecord ? nullptr : bytes_.data() + size_t(i) * length_;
    }
    uint32_t size() const { return count_; }

private:
    uint32_t length_;
    uint32_t count_ = 0;
    std::vector<char> bytes_;
};

}  // namespace zv::sql
