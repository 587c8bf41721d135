/*
 * Defines the byte output interface that the console writes through, and a version that keeps the
 * bytes in memory.
 */
#pragma once

#include <string>
#include <string_view>

namespace zundral {

// Where console bytes go.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;
};

// Collects everything written; for tests.
class StringSink : public OutputSink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  void Flush() override { ++flushes_; }
  const std::string& text() const { return text_; }
  int flushes() const { return flushes_; }
  // Empties the text only; the flush count runs on.
  void Clear() { text_.clear(); }

 private:
  std::string text_;
  int flushes_ = 0;
};

}  // namespace zundral
