// The error report as a separate program: zenity, or kdialog where only that
// exists. Where neither is installed there is no report box here.
#include <vector>

#include "platform/os/posix/helper_process.h"
#include "platform/os/report_box.h"

namespace game {
namespace {

class ReportProcess : public ReportBox {
 public:
  bool Start(const std::string& title, const std::string& text, uint64_t owner_window) override {
    const std::string owner = std::to_string(owner_window);
    std::vector<std::string> args;
    if (std::string zenity = HelperProcess::Find("zenity"); !zenity.empty()) {
      // The text is shown as it stands: a file name may hold "<" or "&".
      args = {zenity, "--error", "--no-markup", "--title=" + title, "--text=" + text};
      if (owner_window != 0) args.insert(args.end(), {"--modal", "--attach=" + owner});
    } else if (std::string kdialog = HelperProcess::Find("kdialog"); !kdialog.empty()) {
      args = {kdialog, "--title", title};
      if (owner_window != 0) args.insert(args.end(), {"--attach", owner});
      args.insert(args.end(), {"--error", text});
    } else {
      return false;
    }
    std::string reason;
    return process_.Start(std::move(args), &reason);
  }

  bool Poll() override { return process_.Poll().has_value(); }
  int64_t ProcessId() const override { return process_.Pid(); }

 private:
  HelperProcess process_;
};

}  // namespace

std::unique_ptr<ReportBox> CreateReportBox() {
  return std::make_unique<ReportProcess>();
}

}  // namespace game
