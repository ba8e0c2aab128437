// Named shared memory shared by all processes of the same user on this machine (the stand-in for a named
// page-file mapping).
//
// Created with the given size and zero-filled when nobody has it open, otherwise the existing one is opened
// and keeps its size (size() tells it). As with Windows, the memory disappears when the last process that has
// it open closes it or dies: a stale object left by processes that died is discarded and created afresh.
// The name may contain any characters: it is escaped (see named_lock.h) and never used as a path.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ferro::platform {

class SharedMemory {
 public:
  SharedMemory() = default;
  ~SharedMemory();  // unmaps and closes
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  SharedMemory(SharedMemory&& other) noexcept;
  SharedMemory& operator=(SharedMemory&& other) noexcept;

  // Opens the mapping `name`, creating it with `size` bytes (> 0) when nobody has it open. On failure the
  // result is closed and errorText says why.
  static SharedMemory openOrCreate(std::string_view name, std::size_t size, std::string* errorText = nullptr);
  static SharedMemory openOrCreate(std::u16string_view name, std::size_t size, std::string* errorText = nullptr);

  bool isOpen() const { return data_ != nullptr; }
  explicit operator bool() const { return isOpen(); }
  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  // True when this call created the memory (it is zero-filled), false when it opened an existing one.
  bool created() const { return created_; }

  void close();

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool created_ = false;
  int shmFd_ = -1;
  int refFd_ = -1;  // lock file whose shared flock marks this process as a user of the memory
  std::string shmName_;
  std::string guardPath_;  // lock file that serialises opening and closing
};

}  // namespace ferro::platform
