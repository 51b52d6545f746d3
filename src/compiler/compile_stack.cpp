#include "compile_stack.h"

#include <pthread.h>

#include <exception>
#include <stdexcept>

#include "compiler_state.h"

namespace mevok {

namespace {

struct TJob {
  const std::function<void()>* work;
  std::exception_ptr error;
};

void* RunJob(void* arg) {
  auto* job = static_cast<TJob*>(arg);
  gCompiler.onCompileStack = true;
  try {
    (*job->work)();
  } catch (...) {
    job->error = std::current_exception();
  }
  gCompiler.onCompileStack = false;
  return nullptr;
}

}  // namespace

void RunOnCompileStack(const std::function<void()>& work) {
  if (gCompiler.onCompileStack) return work();
  // The caller waits: the work runs alone, as if on the caller's own thread.
  TJob job{&work, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kCompileStackBytes);
  pthread_t thread;
  int started = pthread_create(&thread, &attr, RunJob, &job);
  pthread_attr_destroy(&attr);
  if (started != 0) {
    // No thread to be had: the caller's stack has to do.
    work();
    return;
  }
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace mevok
