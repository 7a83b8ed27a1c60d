// No exception leaves an engine operation: the operations that allocate run their body through
// this, which turns any exception into the operation's error code and one log line.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

#include "logging/engine_log.h"

namespace halvo_ref {

template <typename Body>
int32_t without_exceptions(const char* operation, int32_t failure, Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    log_error("%s: out of memory", operation);
  } catch (const std::exception& exception) {
    log_error("%s: %s", operation, exception.what());
  } catch (...) {
    log_error("%s: unexpected failure", operation);
  }
  return failure;
}

}  // namespace halvo_ref
