/*
 * Asks the sound server for its name, default sink and sinks on a main loop run by the calling
 * thread, so the callbacks need no lock. The queries go out only once the context is ready; both
 * are then in flight together, and their callbacks fill the caller's PulseServer through a Probe
 * on the stack. Connecting and listing share one time budget, counted from just before the connect
 * call.
 */
#include "pulse_probe.h"

#include <initializer_list>
#include <memory>

namespace halvo_ref {
namespace {

struct Probe {
  PulseServer* server = nullptr;
  bool info_done = false;
  bool sinks_done = false;
};

void on_server_info(pa_context*, const pa_server_info* info, void* self) {
  auto* probe = static_cast<Probe*>(self);
  if (info != nullptr) {
    probe->server->name = std::string(info->server_name != nullptr ? info->server_name : "?") +
                          " " + (info->server_version != nullptr ? info->server_version : "");
    if (info->default_sink_name != nullptr) probe->server->default_sink = info->default_sink_name;
  }
  // Set even when info is null, so a failed query ends the wait instead of using up the deadline.
  probe->info_done = true;
}

void on_sink(pa_context*, const pa_sink_info* sink, int last, void* self) {
  auto* probe = static_cast<Probe*>(self);
  // The list ends with one extra call that carries no sink: last is positive at the end, negative
  // on an error, and either finishes the wait.
  if (last != 0) {
    probe->sinks_done = true;
    return;
  }
  if (sink != nullptr && sink->name != nullptr) probe->server->sinks.emplace_back(sink->name);
}

struct MainloopFree {
  void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextFree {
  void operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};

}  // namespace

bool probe_pulse_server(pa_usec_t deadline_us, PulseServer* server, std::string* error) {
  std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
  if (!loop) {
    *error = "cannot start libpulse's main loop";
    return false;
  }
  // Declared after the loop so that it is destroyed first: the context still uses the loop's API
  // while it disconnects.
  std::unique_ptr<pa_context, ContextFree> context(
      pa_context_new(pa_mainloop_get_api(loop.get()), "halvo-info"));
  if (!context) {
    *error = "cannot create a libpulse context";
    return false;
  }
  const pa_usec_t start = pa_rtclock_now();
  const auto unreachable = [&] {
    *error = std::string("no sound server reachable (") +
             pa_strerror(pa_context_errno(context.get())) + ")";
    return false;
  };
  if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return unreachable();
  }
  // Runs the loop, never blocking past the deadline, until `done`.
  const auto run_until = [&](auto done) {
    while (!done()) {
      const pa_usec_t now = pa_rtclock_now();
      if (now >= start + deadline_us) return false;
      // The poll may block only for what is left, in microseconds: with a budget of 3000000 and
      // 1000000 gone, at most 2000000.
      if (pa_mainloop_prepare(loop.get(), static_cast<int>(start + deadline_us - now)) < 0 ||
          pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0) {
        return false;
      }
    }
    return true;
  };
  pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
  const bool answered = run_until([&] {
    state = pa_context_get_state(context.get());
    // A failed context ends the wait too, so a refusal is reported at once and not as a timeout.
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  });
  if (answered && state != PA_CONTEXT_READY) return unreachable();
  const std::string late = "the sound server did not answer within " +
                           std::to_string(deadline_us / 1000) +
                           " ms (a stopped or overloaded server)";
  if (!answered) {
    *error = late;
    return false;
  }
  Probe probe;
  probe.server = server;
  pa_operation* info = pa_context_get_server_info(context.get(), on_server_info, &probe);
  pa_operation* sinks = pa_context_get_sink_info_list(context.get(), on_sink, &probe);
  const bool listed = info != nullptr && sinks != nullptr &&
                      run_until([&] { return probe.info_done && probe.sinks_done; });
  for (pa_operation* operation : {info, sinks}) {
    if (operation == nullptr) continue;
    pa_operation_cancel(operation);  // no callback after this function returns
    pa_operation_unref(operation);
  }
  // By now *server may be partly filled, as one query can finish without the other.
  if (!listed) {
    *error = late;
    return false;
  }
  return true;
}

}  // namespace halvo_ref
