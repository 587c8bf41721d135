#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/directory_store.h"

namespace zundral::test {

// A host's DESCRIPT.ION store on a fresh directory, as the contract in
// directory_store_contract.cpp sees it.
class StoreHost {
 public:
  virtual ~StoreHost() = default;
  virtual DirectoryStore& Store() = 0;
  // The directory as handed to Lock, and the host path of a name in it.
  virtual std::string Directory() const = 0;
  virtual std::string PathOf(std::string_view name) const = 0;
  virtual void Write(std::string_view name, std::string_view bytes) = 0;
  virtual std::string Read(std::string_view name) const = 0;
  // The directory's names, sorted.
  virtual std::vector<std::string> Names() const = 0;
  virtual void MakeDirectory(std::string_view name) = 0;
  // Marks a file read-only the host's way, and the store's refusal of it.
  virtual void MakeReadOnly(std::string_view name) = 0;
  virtual std::string ReadOnlyRefusal() const = 0;
  // Gives a file a second name.
  virtual void HardLink(std::string_view name, std::string_view second) = 0;
  // DESCRIBE of a file in the directory through this store: the exit code,
  // and the error lines in `errors`.
  virtual int Describe(const std::string& name, const std::string& description, std::vector<std::string>& errors) = 0;
};

using StoreHostMaker = std::function<std::unique_ptr<StoreHost>()>;

// The behaviour every store shows; instantiated once for each host with
// INSTANTIATE_TEST_SUITE_P(Host, DirectoryStoreContract, ::testing::Values(maker)).
class DirectoryStoreContract : public ::testing::TestWithParam<StoreHostMaker> {
 protected:
  void SetUp() override { host = GetParam()(); }
  std::unique_ptr<LockedDirectory> Lock();
  // The file's content through Read; `found` whether there is one.
  std::string Read(LockedDirectory& locked, bool& found);

  std::unique_ptr<StoreHost> host;
};

}  // namespace zundral::test
