// Holds a pool block locked for the length of one operation.
#pragma once
#include "ui/mem/mem.h"

template <class T>
class Locked {
 public:
  explicit Locked(MemHandle h) : h_(h), p_(h ? static_cast<T*>(MemLock(h)) : nullptr) {}
  ~Locked() {
    if (p_) MemUnlock(h_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator[](int i) const { return p_[i]; }

 private:
  MemHandle h_;
  T* p_;
};
