// The batch run without windows: which files take part, how each output is
// named, resizing one source into the output folder, and the loop over a
// list (optionally with several workers). The resizer's window and the
// command-line front end both drive this loop; nothing here shows anything.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "img.h"
#include "pathfuncs.h"
#include "resize.h"

// Expands the inputs into source files, in order: a file is taken as it is
// (whatever its name); a folder gives every file with a picture's name
// (IsPictureFileName) in its tree, sorted by path. An input that does not
// exist or a folder that cannot be read adds a line to errors.
// pRoots, when given, receives per file the folder input it was found in
// ("" for a file given itself), for keeping sub-folders.
void GatherPictureFiles(const std::vector<std::string>& inputs, std::vector<std::string>& files,
                        std::vector<std::string>& errors,
                        std::vector<std::string>* pRoots = nullptr);

// The folder of strSource relative to strRoot, the folder it was found in
// ("a/b" for root "/in" and source "/in/a/b/x.jpg"): "" when strRoot is
// empty, when the source does not lie below it, or when a part of the
// relative path is empty, "." or "..", so the result never leads out of the
// folder it is put under.
std::string RelativeSubFolder(const std::string& strRoot, const std::string& strSource);

// Makes strSub (a RelativeSubFolder) below strFolder, part by part, and
// never through a symbolic link or anything but a folder, so nothing is made
// outside strFolder. 0, or an errno value (ELOOP where a part is a link,
// ENOTDIR where it is no folder).
int MakeSubFolders(const std::string& strFolder, const std::string& strSub);

// folder + "/" + the source's name: a .jpg or .jpeg source keeps its stem and
// extension (letters and case kept); any other gets its stem and ".jpg", as
// the output always is a JPEG.
std::string MakeOutputPath(const std::string& strFolder, const std::string& strSource);

// Copies strFrom to a new file named strOutput, or, when that name is taken
// (also by a file that appears while copying), to the next free numbered
// name of MakeUniquePath; strOutput receives the name used. Nothing existing
// is ever overwritten. A run passes its cache, so that numbering goes on
// where the last file of that name stopped. 0, or an errno value (no file
// is left then).
int CopyToNewFile(const std::string& strFrom, std::string& strOutput,
                  CUniquePathCache* pCache = nullptr);

struct BatchFileResult {
  std::string strSource;
  std::string strOutput;  // the file written; empty when none
  std::string strError;   // why nothing was written; empty when skipped or written
  bool bSkipped = false;  // the source no longer exists
  int nQuality = 0;       // quality of the written file
  CSize sizeOutput;       // its pixel size
  uint64_t nBytes = 0;    // its byte size
};

// One entry of a run: when the source exists, resize it with a fresh record
// holding the eight settings into a temporary file, write what was resized
// to the output folder under the source's name (numbered when taken) and
// delete the temporary file.
BatchFileResult ResizeIntoFolder(const CResizeSettings& settings, const std::string& strSource,
                                 const std::string& strFolder);

// How the calling thread of RunBatch takes part while workers resize: a
// window keeps painting and takes the stop question.
struct BatchWaiting {
  // Called on the calling thread about every 30 ms while it waits for a
  // worker; then even a run of one worker resizes on a thread of its own.
  // False stops the run: no further source is started, and the source
  // awaited in list order, when already started, still finishes, is copied
  // and reported to fnProgress as the last one. It is called on while the
  // run waits for running workers to finish; its answer no longer counts.
  std::function<bool()> fnWait;
  // Starts the sources in list order, so that they finish about in the
  // order fnProgress reports them, instead of the biggest first.
  bool bListOrder = false;
};

// Handles every source with nJobs workers (1: one after another on the
// calling thread; larger runs start the biggest files first while their
// lead has room). At most max(16, 4 × workers) sources are resized and not
// yet copied, so a run held by its caller keeps few resized files waiting. Each resized
// file is written to the temporary folder and its bytes kept, and the
// output is written from those bytes. Outputs are named and written in list
// order on the calling thread, so numbering is the same as in a run of one
// worker. fnProgress is called there once per source, in list order; when
// it returns false the run ends there as a run of one worker would: later
// sources are not started, and those resized ahead are dropped (their
// temporary files deleted) once their workers have finished them whole.
// Returns the results in list order; sources not handled have neither
// output nor error.
// With settings.m_bKeepFolders and arrRoots (one per source: the folder it
// was found in, "" for none), each output goes under the source's
// RelativeSubFolder of the output folder, made when missing; numbering then
// applies inside each folder. A sub-folder that cannot be made fails that
// source.
std::vector<BatchFileResult> RunBatch(
    const CResizeSettings& settings, const std::vector<std::string>& sources, const std::string& strFolder,
    int nJobs, const std::function<bool(size_t nIndex, const BatchFileResult& result)>& fnProgress,
    const BatchWaiting& waiting = BatchWaiting(),
    const std::vector<std::string>& arrRoots = std::vector<std::string>());
