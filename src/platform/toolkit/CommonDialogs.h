#pragma once
// The open and save dialogs. Execute shows a modal file dialog and answers whether the user
// confirmed; FileName (its design value first) takes the chosen path on confirmation, with no
// extension added, and stays as it was on a cancel.
//
// Every dialog goes through one presenter, so tests can "type" a file name. The default
// presenter shows Qt's own (non-native) file dialog.

#include <functional>
#include <optional>
#include <string>

#include "platform/toolkit/Component.h"

namespace zb6 {

enum TOpenOption : unsigned {
  ofOverwritePrompt = 0x01,  // save: ask before replacing an existing file
  ofFileMustExist = 0x02,    // open: only existing files can be chosen
};
using TOpenOptions = unsigned;  // an OR of TOpenOption values

enum class TFileDialogKind { Open, Save, Folder };

struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  std::string FileName;  // the name offered at first
  std::string Filter;    // "description|mask|description|mask"
  TOpenOptions Options = 0;
};

// Returns the chosen path, or nothing for a cancel.
using TFileDialogPresenter =
    std::function<std::optional<std::string>(const TFileDialogRequest& request)>;

// An empty function restores the default presenter. Returns the presenter it replaces.
TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter presenter);

// Asks for an existing folder, starting in `start`; nothing for a cancel.
std::optional<std::string> SelectFolder(const std::string& title, const std::string& start);

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner);

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }

  bool Execute();

 protected:
  TOpenDialog(TComponent* AOwner, TFileDialogKind kind);
  // Whether a chosen path is taken; a refusal counts as a cancel.
  virtual bool Accept(const std::string& chosen);

 private:
  TFileDialogKind kind_;
  std::string fileName_;
  std::string filter_;
  std::string title_;
  TOpenOptions options_ = 0;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner);

  // Maps the chosen name to the file that will really be written (a caller that appends an
  // extension says so here), so the overwrite question is about that file. None: the same.
  std::function<std::string(const std::string& chosen)> TargetFileName;

 protected:
  // With ofOverwritePrompt and an existing target, asks "<target> already exists. Do you want
  // to replace it?"; No counts as a cancel.
  bool Accept(const std::string& chosen) override;
};

}  // namespace zb6
