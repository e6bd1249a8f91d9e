// The error a call raises, for tests of refusals.
#pragma once

#include <gtest/gtest.h>

#include "foundation/vocabulary.h"

namespace davuz::test {

/// Runs `call` and returns the ComError it raised; fails the test when it raised none (the
/// error returned then has number 0 and empty texts).
template <class Call>
ComError ErrorRaisedBy(Call&& call) {
  try {
    call();
  } catch (const ComError& error) {
    return error;
  }
  ADD_FAILURE() << "no error was raised";
  return ComError(0, "", "");
}

}  // namespace davuz::test
