#include "previewmaker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "pathfuncs.h"

// The window's side of a maker: touched on the window's thread only.
struct CPreviewMaker::Receiver {
  DeliverFn fnDeliver;
  bool bBusy = false;
};

namespace {

struct Task {
  std::shared_ptr<std::atomic<uint64_t>> pLatest;
  uint64_t nGeneration = 0;
  CResizeSettings settings;
  std::string strSource;
  CSize sizeFit;
  // Posts the finished result to the window's thread.
  std::function<void(std::shared_ptr<PreviewResult>)> fnPost;

  bool IsStale() const { return pLatest->load() != nGeneration; }
};

PreviewResult MakePreview(Task& task) {
  PreviewResult result;
  CResize resize(task.settings);
  // A newer preview of the same maker stops this one at the next step.
  resize.m_fnCancelled = [&task] { return task.IsStale(); };
  if (!resize.ResizeFile(task.strSource)) {
    result.strError = resize.m_strError;
    return result;
  }
  result.file = resize.TakeOutputFile();
  result.nBytes = GetPathFileSize(result.file.GetPath());
  auto pImg = std::make_unique<CImg>();
  CSize size(0, 0);
  if (pImg->LoadFile(result.file.GetPath(), size, false) != 0) {
    result.strError = pImg->GetLastError();
    return result;  // the file goes with the result
  }
  result.pImg = std::move(pImg);
  if (task.sizeFit.cx > 0 && task.sizeFit.cy > 0) {
    auto pFit = std::make_unique<CImg>();
    CSize sizeFit = task.sizeFit;
    if (pFit->LoadFile(result.file.GetPath(), sizeFit, true) == 0) result.pFit = std::move(pFit);
  }
  result.bOk = true;
  return result;
}

// The one worker thread of all previews: a preview takes one core, and two
// windows never need theirs at the same time (the dialog's is modal over the
// view's).
class CPreviewWorker {
 public:
  static CPreviewWorker& Get() {
    static CPreviewWorker worker;
    return worker;
  }
  ~CPreviewWorker() { Shutdown(); }

  void Submit(Task task) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the newest request of a maker waits.
    for (auto it = m_queue.begin(); it != m_queue.end();) {
      it = it->pLatest == task.pLatest ? m_queue.erase(it) : it + 1;
    }
    m_queue.push_back(std::move(task));
    if (!m_thread.joinable()) {
      m_bStop = false;
      m_thread = std::thread([this] { Run(); });
    }
    m_cv.notify_one();
  }

  void Shutdown() {
    std::thread thread;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bStop = true;
      m_queue.clear();
      thread = std::move(m_thread);
    }
    m_cv.notify_one();
    if (thread.joinable()) thread.join();
  }

 private:
  void Run() {
    for (;;) {
      Task task;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        if (m_bStop) return;
        task = std::move(m_queue.front());
        m_queue.pop_front();
      }
      if (task.IsStale()) continue;
      auto pResult = std::make_shared<PreviewResult>(MakePreview(task));
      if (task.IsStale()) continue;  // dropped here: its file is deleted
      // Posting holds the lock, so that Shutdown returns only once nothing
      // more is posted.
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_bStop) task.fnPost(std::move(pResult));
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<Task> m_queue;
  std::thread m_thread;
  bool m_bStop = false;
};

}  // namespace

CPreviewMaker::CPreviewMaker(PostFn fnPost, DeliverFn fnDeliver)
    : m_pReceiver(std::make_shared<Receiver>()),
      m_pLatest(std::make_shared<std::atomic<uint64_t>>(0)),
      m_fnPost(std::move(fnPost)) {
  m_pReceiver->fnDeliver = std::move(fnDeliver);
}

CPreviewMaker::~CPreviewMaker() { Cancel(); }

void CPreviewMaker::Start(const CResizeSettings& settings, const std::string& strSource, CSize sizeFit) {
  const uint64_t nGeneration = ++*m_pLatest;
  m_pReceiver->bBusy = true;
  Task task;
  task.pLatest = m_pLatest;
  task.nGeneration = nGeneration;
  task.settings = settings;
  task.strSource = strSource;
  task.sizeFit = sizeFit;
  std::weak_ptr<Receiver> wpReceiver = m_pReceiver;
  std::shared_ptr<std::atomic<uint64_t>> pLatest = m_pLatest;
  PostFn fnPost = m_fnPost;
  task.fnPost = [wpReceiver, pLatest, nGeneration, fnPost](std::shared_ptr<PreviewResult> pResult) {
    fnPost([wpReceiver, pLatest, nGeneration, pResult] {
      // On the window's thread: only the newest preview of a living maker
      // is delivered.
      std::shared_ptr<Receiver> pReceiver = wpReceiver.lock();
      if (!pReceiver || pLatest->load() != nGeneration) return;
      pReceiver->bBusy = false;
      pReceiver->fnDeliver(std::move(*pResult));
    });
  };
  CPreviewWorker::Get().Submit(std::move(task));
}

void CPreviewMaker::Cancel() {
  ++*m_pLatest;
  m_pReceiver->bBusy = false;
}

bool CPreviewMaker::IsBusy() const { return m_pReceiver->bBusy; }

void CPreviewMaker::ShutdownWorker() { CPreviewWorker::Get().Shutdown(); }
