// One thread of the replay per recorded thread. Calls are handed over one at a time and the
// caller waits for each, so the replay keeps the recorded order exactly while each call runs on
// the thread standing for the one that made it.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace halvo_replay {

class RecordedThreads {
 public:
  ~RecordedThreads() {
    for (auto& [number, worker] : workers_) worker->finish();
  }

  void run(uint32_t thread, std::function<void()> job) {
    std::unique_ptr<Worker>& worker = workers_[thread];
    if (!worker) worker = std::make_unique<Worker>();
    worker->run(std::move(job));
  }

 private:
  class Worker {
   public:
    Worker() : thread_([this] { loop(); }) {}
    void run(std::function<void()> job) {
      std::unique_lock<std::mutex> hold(lock_);
      job_ = std::move(job);
      changed_.notify_all();
      changed_.wait(hold, [this] { return !job_; });
    }
    void finish() {
      {
        const std::lock_guard<std::mutex> hold(lock_);
        done_ = true;
        changed_.notify_all();
      }
      thread_.join();
    }

   private:
    void loop() {
      std::unique_lock<std::mutex> hold(lock_);
      for (;;) {
        changed_.wait(hold, [this] { return done_ || job_; });
        if (job_) {
          job_();
          job_ = nullptr;
          changed_.notify_all();
        } else if (done_) {
          return;
        }
      }
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool done_ = false;
    std::thread thread_;
  };

  std::map<uint32_t, std::unique_ptr<Worker>> workers_;
};

}  // namespace halvo_replay
