#pragma once
// Helpers of the renderer's tests.

#include <gtest/gtest.h>

#include <string>

#include "HemiEditorLooks.h"

namespace zb6::hemitest {

// Names parameterised cases after their `name` field.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace zb6::hemitest
