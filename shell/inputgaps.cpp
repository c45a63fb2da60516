#include "inputgaps.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Milliseconds of the monotonic clock, which is also the X server's clock
// (cut to 32 bits in its event times) when it runs on the same machine.
uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Shorter gaps are the heartbeat's own rhythm and ordinary work.
constexpr uint64_t kReportMs = 20;

class CInputGapMeter : public wxEventFilter {
 public:
  explicit CInputGapMeter(FILE* pFile) : m_pFile(pFile) {
    m_heartbeat.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
    m_heartbeat.Start(10);
    wxEvtHandler::AddFilter(this);
  }
  ~CInputGapMeter() override {
    wxEvtHandler::RemoveFilter(this);
    m_heartbeat.Stop();
    std::fprintf(m_pFile, "longest-gap-ms %llu\nlongest-input-delay-ms %llu\n",
                 static_cast<unsigned long long>(m_nLongestGap),
                 static_cast<unsigned long long>(m_nLongestDelay));
    std::fclose(m_pFile);
  }

  int FilterEvent(wxEvent& event) override {
    const uint64_t now = MonotonicMs();
    if (m_nLast != 0 && now - m_nLast >= kReportMs) {
      m_nLongestGap = std::max(m_nLongestGap, now - m_nLast);
      std::fprintf(m_pFile, "gap %llu end %llu\n", static_cast<unsigned long long>(now - m_nLast),
                   static_cast<unsigned long long>(now));
      std::fflush(m_pFile);
    }
    m_nLast = now;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN) {
      const long stamp = event.GetTimestamp();
      // The delay wraps with the 32-bit count; a clock of another machine
      // gives nonsense, which is left out.
      const uint32_t delay = static_cast<uint32_t>(now) - static_cast<uint32_t>(stamp);
      if (stamp != 0 && delay >= kReportMs && delay < 60000) {
        m_nLongestDelay = std::max<uint64_t>(m_nLongestDelay, delay);
        std::fprintf(m_pFile, "input-delay %u at %llu\n", delay,
                     static_cast<unsigned long long>(now));
        std::fflush(m_pFile);
      }
    }
    return Event_Skip;
  }

 private:
  FILE* m_pFile;
  wxTimer m_heartbeat;
  uint64_t m_nLast = 0;
  uint64_t m_nLongestGap = 0;
  uint64_t m_nLongestDelay = 0;
};

std::unique_ptr<CInputGapMeter>& Meter() {
  static std::unique_ptr<CInputGapMeter> pMeter;
  return pMeter;
}

}  // namespace

void StartInputGapMeter() {
  const char* pszFile = std::getenv("SNAPFIT_INPUT_GAPS");
  if (pszFile == nullptr || *pszFile == '\0' || Meter()) return;
  if (FILE* pFile = std::fopen(pszFile, "w")) Meter() = std::make_unique<CInputGapMeter>(pFile);
}

void StopInputGapMeter() { Meter().reset(); }
