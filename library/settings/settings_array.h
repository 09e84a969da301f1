#pragma once
// A growable array of fixed-size setting values with one change flag per element.  Every
// reader fetches element i through Get(i): within the count the element itself, otherwise
// element 0 (and a zero value when the array is empty), so a bad index never fails.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

template <typename T>
class SettingsArray {
 public:
  SettingsArray() = default;
  virtual ~SettingsArray() = default;
  // A copy is the same state, flags included (CopyFrom is the flagging copy).
  SettingsArray(const SettingsArray& other) { Assign(other); }
  SettingsArray& operator=(const SettingsArray& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

  const T& Get(int i) const {
    if (i >= 0 && i < count_) return values_[i];
    if (count_ > 0) return values_[0];
    static const T zero{};
    return zero;
  }
  const T& operator[](int i) const { return Get(i); }

  // Stores a value and sets its change flag; an index outside the count is ignored.
  void Set(int i, const T& value) {
    if (i < 0 || i >= count_) return;
    values_[i] = value;
    changed_[i] = 1;
  }
  // Stores a value without touching the change flag (loading defaults, building groups).
  void Put(int i, const T& value) {
    if (i >= 0 && i < count_) values_[i] = value;
  }

  bool Changed(int i) const { return i >= 0 && i < count_ && changed_[i] != 0; }
  void SetChanged(int i, bool on) {
    if (i >= 0 && i < count_) changed_[i] = on ? 1 : 0;
  }
  void ClearChanged() {
    if (count_ > 0) std::memset(changed_.get(), 0, static_cast<size_t>(count_));
  }
  bool AnyChanged() const {
    for (int i = 0; i < count_; ++i)
      if (changed_[i]) return true;
    return false;
  }

  // New value and flag arrays of the new capacity, zero-filled, with the old contents copied.
  // A failed allocation (or a capacity below the count) leaves the array unchanged.
  bool Grow(int capacity) {
    if (capacity < count_ || capacity < 0) return false;
    if (capacity == capacity_) return true;
    std::unique_ptr<T[]> values(new (std::nothrow) T[static_cast<size_t>(capacity)]());
    std::unique_ptr<std::uint8_t[]> flags(new (std::nothrow) std::uint8_t[static_cast<size_t>(capacity)]());
    if (!values || !flags) return false;
    for (int i = 0; i < count_; ++i) {
      values[i] = values_[i];
      flags[i] = changed_[i];
    }
    values_ = std::move(values);
    changed_ = std::move(flags);
    capacity_ = capacity;
    return true;
  }

  // Sets the count, growing first when needed; new elements are zero with clear flags.
  bool SetCount(int count) {
    if (count < 0) return false;
    if (count > capacity_ && !Grow(count)) return false;
    for (int i = count_; i < count; ++i) {
      values_[i] = T{};
      changed_[i] = 0;
    }
    count_ = count;
    return true;
  }

  // Takes the source's count and values; an element's change flag says whether it differed.
  // The target grows first when the source is longer; on a failed allocation nothing changes.
  bool CopyFrom(const SettingsArray& source) {
    if (&source == this) return true;
    const int n = source.count_;
    if (n > capacity_ && !Grow(n)) return false;
    for (int i = 0; i < n; ++i) {
      const bool differs = i >= count_ || !(values_[i] == source.values_[i]);
      if (differs) values_[i] = source.values_[i];
      changed_[i] = differs ? 1 : 0;
    }
    count_ = n;
    return true;
  }

 private:
  void Assign(const SettingsArray& other) {
    if (!SetCount(other.count_)) return;
    for (int i = 0; i < count_; ++i) {
      values_[i] = other.values_[i];
      changed_[i] = other.changed_[i];
    }
  }

  std::unique_ptr<T[]> values_;
  std::unique_ptr<std::uint8_t[]> changed_;
  int count_ = 0;
  int capacity_ = 0;
};
