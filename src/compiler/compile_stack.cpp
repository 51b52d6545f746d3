#include "compile_stack.h"

#include <pthread.h>

#include <condition_variable>
#include <exception>
#include <mutex>

#include "compiler_state.h"

namespace mevok {

namespace {

// One thread owns the compile stack and runs the jobs handed to it, one at a
// time, while their caller waits; made at the first compile and kept for the
// run (a thread with a fresh stack of this size for every compile costs more
// than most compiles of a snippet).
class TCompileThread {
 public:
  // False when no thread could be made.
  bool Start() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kCompileStackBytes);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, Loop, this) == 0;
    pthread_attr_destroy(&attr);
    return started;
  }

  void Run(const std::function<void()>& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    work_ = &work;
    error_ = nullptr;
    wake_.notify_one();
    wake_.wait(lock, [this] { return work_ == nullptr; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  static void* Loop(void* self) {
    auto* t = static_cast<TCompileThread*>(self);
    std::unique_lock<std::mutex> lock(t->mutex_);
    for (;;) {
      t->wake_.wait(lock, [t] { return t->work_ != nullptr; });
      gCompiler.onCompileStack = true;
      try {
        (*t->work_)();
      } catch (...) {
        t->error_ = std::current_exception();
      }
      gCompiler.onCompileStack = false;
      t->work_ = nullptr;
      t->wake_.notify_one();
    }
    return nullptr;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  const std::function<void()>* work_ = nullptr;
  std::exception_ptr error_;
};

// Never destroyed: the thread waits on it until the process ends.
TCompileThread* CompileThread() {
  static TCompileThread* const thread = [] {
    auto* t = new TCompileThread();
    if (t->Start()) return t;
    delete t;
    return static_cast<TCompileThread*>(nullptr);
  }();
  return thread;
}

}  // namespace

void RunOnCompileStack(const std::function<void()>& work) {
  if (gCompiler.onCompileStack) return work();
  // The caller waits: the work runs alone, as if on the caller's own thread.
  if (TCompileThread* thread = CompileThread()) return thread->Run(work);
  // No thread to be had: the caller's stack has to do.
  work();
}

}  // namespace mevok
