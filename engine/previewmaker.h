// Previews made off the window's thread: a picture resized with a copy of the
// settings into a temporary JPEG and read back at its own size (and, when
// asked, fitted into a box), by one worker thread the whole process shares.
// The result comes back through a posting function that runs it on the
// window's thread. A newer Start supersedes every earlier preview of the same
// maker: a superseded preview never reaches the receiver (a queued one is not
// even made), and its file is deleted. So is the file of a result whose maker
// is gone by the time it arrives.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "geometry.h"
#include "img.h"
#include "newfile.h"
#include "resize.h"

// What one preview came to; the picture, the file and its byte count belong
// together.
struct PreviewResult {
  PreviewResult() = default;
  PreviewResult(const PreviewResult&) = delete;
  PreviewResult& operator=(const PreviewResult&) = delete;
  PreviewResult(PreviewResult&&) = default;
  PreviewResult& operator=(PreviewResult&&) = default;
  // Hands the temporary file over to the caller.
  CTempFile TakeFile() { return std::move(file); }

  bool bOk = false;
  CTempFile file;              // the temporary JPEG, deleted unless taken
  uint64_t nBytes = 0;         // its size
  std::unique_ptr<CImg> pImg;  // the file's picture at its own size
  std::unique_ptr<CImg> pFit;  // the same fitted into the asked box (when one was asked)
  std::string strError;        // why it failed
};

class CPreviewMaker {
 public:
  // Runs fn on the window's thread; it may drop fn (the program is ending),
  // which deletes the result's file.
  using PostFn = std::function<void(std::function<void()> fn)>;
  // Called on the window's thread with the newest preview only.
  using DeliverFn = std::function<void(PreviewResult&& result)>;

  CPreviewMaker(PostFn fnPost, DeliverFn fnDeliver);
  CPreviewMaker(const CPreviewMaker&) = delete;
  CPreviewMaker& operator=(const CPreviewMaker&) = delete;
  // Whatever is still under way is dropped; the caller does not wait for it.
  ~CPreviewMaker();

  // Starts a preview of strSource with the settings of settings (copied);
  // sizeFit, when not 0 x 0, asks for the fitted picture too.
  void Start(const CResizeSettings& settings, const std::string& strSource, CSize sizeFit = CSize());
  // Supersedes every preview under way without starting another.
  void Cancel();
  // A started preview has not been delivered or cancelled yet.
  bool IsBusy() const;

  // Waits until the shared worker has finished what it was doing and ends
  // it; results still to be posted are dropped. The program calls it before
  // the posting target goes away; a later Start starts a new worker.
  static void ShutdownWorker();

 private:
  struct Receiver;
  std::shared_ptr<Receiver> m_pReceiver;
  // The newest preview's number, the one count of a maker's previews: the
  // worker reads it to stop superseded work, the window's thread to deliver
  // only the newest result. Started and cancelled on the window's thread.
  std::shared_ptr<std::atomic<uint64_t>> m_pLatest;
  PostFn m_fnPost;
};
