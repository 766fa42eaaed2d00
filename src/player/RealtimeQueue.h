#pragma once
// A bounded queue between threads where one side is the audio thread: single producer, single
// consumer, lock-free on both ends, and nothing is allocated or freed after construction. Values
// are move-assigned into and out of slots made up front, so a slot that held a shared pointer is
// left empty once popped: whoever pops it decides where the last reference is dropped.
//
// Several threads that want to push serialise among themselves (PushFrom with their own mutex);
// the audio thread never takes that mutex.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace zb6 {

template <class T>
class RealtimeQueue {
 public:
  explicit RealtimeQueue(std::size_t capacity) : slots_(capacity + 1) {}
  RealtimeQueue(const RealtimeQueue&) = delete;
  RealtimeQueue& operator=(const RealtimeQueue&) = delete;

  // The producer's side. False (and `value` untouched) when the queue is full.
  bool Push(T& value) noexcept {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t next = Next(tail);
    if (next == head_.load(std::memory_order_acquire)) return false;
    slots_[tail] = std::move(value);
    tail_.store(next, std::memory_order_release);
    return true;
  }
  bool Push(T&& value) noexcept { return Push(value); }
  // For producers on several threads, each holding `producers` while it pushes.
  bool PushFrom(std::mutex& producers, T&& value) {
    std::lock_guard lock(producers);
    return Push(value);
  }

  // The consumer's side. The front without taking it (null when empty), so that a value the
  // consumer cannot take yet stays for its next turn.
  T* Front() noexcept {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[head];
  }
  // Drops the front, which the consumer has moved from.
  void PopFront() noexcept { head_.store(Next(head_.load(std::memory_order_relaxed)), std::memory_order_release); }
  bool Pop(T& out) noexcept {
    T* front = Front();
    if (front == nullptr) return false;
    out = std::move(*front);
    PopFront();
    return true;
  }
  bool Empty() const noexcept {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
  }

 private:
  std::size_t Next(std::size_t index) const noexcept { return index + 1 == slots_.size() ? 0 : index + 1; }

  std::vector<T> slots_;
  alignas(64) std::atomic<std::size_t> head_{0};  // the consumer's
  alignas(64) std::atomic<std::size_t> tail_{0};  // the producer's
};

}  // namespace zb6
