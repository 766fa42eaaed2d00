/*
 * Keeps a JSON copy of a kit with unsaved changes on disk, and reads back the copies that killed
 * editors left. A document change starts a timer; when it fires, Write takes the document as it is
 * then, turns it into text with RecoveryText and replaces this process's own file. The copy is
 * deleted once nothing is unsaved, or by EndCleanly. A lock file beside the copy is held while its
 * editor runs, so LeftBehind knows an abandoned copy by being able to take its lock.
 * ReadRecoveryText checks what comes back and gives either a whole kit or the reason for refusing
 * it.
 */
#include "document/KitRecovery.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

namespace zb6 {

namespace {

constexpr const char* kFormat = "zb6edit-recovery";
// Written into each new copy. The reader takes this number and the two below and refuses others,
// so a change to the fields needs a new number and a branch in ReadRecoveryText.
constexpr int kVersion = 3;
// Without the kit's velocity sensitivity: read as the default.
constexpr int kVersionWithoutSensitivity = 2;
// Without the zones' levels either: read as all 0.
constexpr int kVersionWithoutLevels = 1;
// JSON has no infinity: a silent zone's level is this text.
constexpr const char* kSilentLevel = "-inf";
// Far above any real kit's copy (18 pads, 72 samples): a larger file is not one of ours.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Reads the fields of one JSON object, keeping the first problem met.
class TFieldReader {
 public:
  // `problem` belongs to the caller and is shared by the readers of one file: a failure at pad 3
  // is not overwritten by a later one, and it also ends the loops over pads and samples.
  TFieldReader(const QJsonObject& object, std::string where, std::string& problem)
      : object_(object), where_(std::move(where)), problem_(problem) {}

  std::string String(const char* key) {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (!value.isString()) {
      Fail(key, "is not a text");
      return {};
    }
    return value.toString().toStdString();
  }

  // The bounds must lie within 32 bits, since the result is narrowed to that after the check. With
  // 0 to 127, 60 passes, while 60.5 (trunc gives 60), 128 and a text "60" are refused and read as
  // 0.
  std::int32_t Integer(const char* key, std::int64_t low, std::int64_t high) {
    const QJsonValue value = object_.value(QLatin1String(key));
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || std::trunc(number) != number || number < static_cast<double>(low) ||
        number > static_cast<double>(high)) {
      Fail(key, "is not a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
      return 0;
    }
    return static_cast<std::int32_t>(number);
  }

  // A 64-bit number written as a text, as JSON's numbers cannot hold one.
  template <typename TNumber>
  TNumber Number(const char* key) {
    const std::string text = String(key);
    TNumber number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "12x" stops at the x and is refused, as is a minus sign
    // for an unsigned type. An empty text, which String also returns on failure, is refused too,
    // but an earlier message stays.
    if (error != std::errc() || end != text.data() + text.size()) Fail(key, "is not a number");
    return number;
  }

  // A level in dB: a finite number, or kSilentLevel.
  double Level(const char* key) {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isString() && value.toString() == QLatin1String(kSilentLevel))
      return -std::numeric_limits<double>::infinity();
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
      Fail(key, std::string("is not a level in dB nor \"") + kSilentLevel + "\"");
      return 0;
    }
    return value.toDouble();
  }

 private:
  void Fail(const char* key, const std::string& what) {
    if (problem_.empty()) problem_ = where_ + "\"" + key + "\" " + what;
  }

  const QJsonObject& object_;
  std::string where_;
  std::string& problem_;
};

TRecoveryRead Refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

// Swaps the five characters of the ending: "recovery-412.json" gives "recovery-412.lock". The
// ending is not checked, so the name passed must end in ".json"; JsonOf is the reverse and needs
// ".lock".
QString LockOf(const QString& file) {
  return file.left(file.size() - static_cast<qsizetype>(std::char_traits<char>::length(".json"))) +
         ".lock";
}

QString JsonOf(const QString& lock) {
  return lock.left(lock.size() - static_cast<qsizetype>(std::char_traits<char>::length(".lock"))) +
         ".json";
}

// The folder's files "recovery-*<suffix>", by name. Picked here, not by QDir's name filters: those
// are regular expressions, whose library this look right after the start would be alone in
// loading (half a megabyte).
QFileInfoList RecoveryFiles(const QDir& dir, QStringView suffix) {
  QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  files.removeIf([suffix](const QFileInfo& info) {
    const QString name = info.fileName();
    return !name.startsWith(u"recovery-") || !name.endsWith(suffix);
  });
  return files;
}

// Gives only what TFieldReader::Level accepts: minus infinity becomes kSilentLevel, while plus
// infinity and NaN, for which the comparison is false, become 0.
QJsonValue LevelValue(double levelDb) {
  if (std::isfinite(levelDb)) return levelDb;
  return levelDb < 0 ? QJsonValue(kSilentLevel) : QJsonValue(0);
}

}  // namespace

QByteArray RecoveryText(const TRecoveredKit& kit) {
  QJsonArray pads;
  for (const TPad& pad : kit.Kit.Pads) {
    pads.append(QJsonObject{{"name", Text(pad.Name)},
                            {"key", pad.RootKey},
                            {"zones", pad.Zones},
                            {"group", pad.Group},
                            {"firstSound", pad.FirstSound}});
  }
  QJsonArray sounds;
  for (const TSound& sound : kit.Kit.Sounds) {
    sounds.append(QJsonObject{{"file", Text(sound.FileName)},
                              {"path", Text(sound.Path)},
                              {"pad", sound.Pad},
                              {"zone", sound.Zone},
                              {"level", LevelValue(sound.LevelDb)}});
  }
  QJsonObject root{{"format", kFormat},
                   {"version", kVersion},
                   {"saved", kit.Saved.toUTC().toString(Qt::ISODate)},
                   {"file", Text(kit.FileName)},
                   {"sampleDirectory", Text(kit.Texts.SampleDirectory)},
                   {"copyright", Text(kit.Texts.Copyright)},
                   {"velocitySensitivity", kit.Kit.VelocitySensitivity},
                   {"pads", pads},
                   {"sounds", sounds}};
  // A file that was not there leaves the field out, which is why the reader can set the stamp's
  // first member to true whenever the field is present.
  if (kit.FileSeen && kit.FileSeen->Exists) {
    const TFileStamp& seen = *kit.FileSeen;
    // As texts, because a JSON number is read as a double, which is exact for whole numbers only
    // up to 2^53; a nanosecond time is far beyond that.
    const auto number = [](auto value) { return QString::number(value); };
    root.insert("fileSeen", QJsonObject{{"size", number(seen.Size)},
                                        {"modifiedNs", number(seen.ModifiedNs)},
                                        {"changedNs", number(seen.ChangedNs)},
                                        {"device", number(seen.Device)},
                                        {"inode", number(seen.Inode)}});
  }
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TRecoveryRead ReadRecoveryText(const QByteArray& text) {
  if (text.size() > kMaxBytes)
    return Refused("it has " + std::to_string(text.size()) + " bytes, more than a kit's copy");
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError)
    return Refused("it is damaged (" + error.errorString().toStdString() + " at byte " +
                   std::to_string(error.offset) + ")");
  // For JSON that is not an object this gives an empty one, so it can be taken before the check
  // below.
  const QJsonObject root = json.object();
  if (!json.isObject() || root.value("format").toString() != QLatin1String(kFormat))
    return Refused("it is not a recovery file of this editor");
  const int version = root.value("version").toInt(-1);
  if (version != kVersion && version != kVersionWithoutSensitivity &&
      version != kVersionWithoutLevels)
    return Refused("it was written by another version of the editor");

  TRecoveredKit kit;
  kit.Kit.DefaultFill();  // the first slots; each is checked against the file below
  std::string problem;
  TFieldReader fields(root, "", problem);
  kit.FileName = fields.String("file");
  kit.Texts.SampleDirectory = fields.String("sampleDirectory");
  kit.Texts.Copyright = fields.String("copyright");
  // An older copy has no such field, and asking for it would refuse the whole file; the value set
  // before stays.
  if (version == kVersion)
    kit.Kit.VelocitySensitivity =
        fields.Integer("velocitySensitivity", kMinVelocitySensitivity, kMaxVelocitySensitivity);
  kit.Saved = QDateTime::fromString(root.value("saved").toString(), Qt::ISODate);
  if (problem.empty() && !kit.Saved.isValid()) problem = "\"saved\" is not a time";
  if (root.contains("fileSeen")) {
    TFieldReader seen(root.value("fileSeen").toObject(), "\"fileSeen\": ", problem);
    kit.FileSeen = TFileStamp{true, seen.Number<std::int64_t>("size"),
                              seen.Number<std::int64_t>("modifiedNs"),
                              seen.Number<std::int64_t>("changedNs"),
                              seen.Number<std::uint64_t>("device"),
                              seen.Number<std::uint64_t>("inode")};
  }

  // A missing field, or one that is no array, gives an empty array, which the count below refuses
  // as "0 pads". The counts must be right before the loops index the arrays.
  const QJsonArray pads = root.value("pads").toArray();
  const QJsonArray sounds = root.value("sounds").toArray();
  if (problem.empty() && pads.size() != PadCount)
    problem = "it holds " + std::to_string(pads.size()) + " pads, not " + std::to_string(PadCount);
  if (problem.empty() && sounds.size() != SoundCount)
    problem = "it holds " + std::to_string(sounds.size()) + " samples, not " +
              std::to_string(SoundCount);
  constexpr std::int64_t kInt32Low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kInt32High = std::numeric_limits<std::int32_t>::max();
  // The kit's arrays count from 1, the JSON arrays from 0: pad 1 is element 0. The order alone
  // says which pad or sample slot an entry belongs to.
  for (int pad = 1; problem.empty() && pad <= PadCount; ++pad) {
    const QJsonObject object = pads[pad - 1].toObject();
    TFieldReader padFields(object, "pad " + std::to_string(pad) + ": ", problem);
    TPad& record = kit.Kit.Pads[pad];
    record.Name = padFields.String("name");
    record.RootKey = padFields.Integer("key", 0, 127);
    // As typed: the zone-count field may hold anything while the user types.
    record.Zones = padFields.Integer("zones", kInt32Low, kInt32High);
    record.Group = padFields.Integer("group", 0, 127);
    // Fixed by the default fill; another value would point a pad at another pad's samples.
    const std::int32_t first = record.FirstSound;
    record.FirstSound = padFields.Integer("firstSound", first, first);
  }
  for (int slot = 1; problem.empty() && slot <= SoundCount; ++slot) {
    const QJsonObject object = sounds[slot - 1].toObject();
    TFieldReader soundFields(object, "sample " + std::to_string(slot) + ": ", problem);
    TSound& sound = kit.Kit.Sounds[slot];
    sound.FileName = soundFields.String("file");
    sound.Path = soundFields.String("path");
    sound.Pad = soundFields.Integer("pad", 0, PadCount);
    sound.Zone = soundFields.Integer("zone", 0, ZonesPerPad);
    if (version != kVersionWithoutLevels) sound.LevelDb = soundFields.Level("level");
  }
  // The kit may be half filled at this point; it is dropped, so a caller never gets part of one.
  if (!problem.empty()) return Refused(problem);
  // The selection is not in the file, so a restored kit starts at the first pad.
  kit.Kit.CurrentPad = 1;
  return {std::move(kit), {}};
}

TRecoveryRead ReadRecoveryFile(const std::string& path) {
  QFile file(Text(path));
  if (!file.open(QIODevice::ReadOnly)) return Refused("cannot be read: " + file.errorString().toStdString());
  // Checked before reading, so that a huge file is not loaded into memory first.
  if (file.size() > kMaxBytes)
    return Refused("it has " + std::to_string(file.size()) + " bytes, more than a kit's copy");
  return ReadRecoveryText(file.readAll());
}

// Qt builds this path from the organisation and application names, so both must be set before the
// call, or the folder differs from the one used by other runs.
std::string DefaultRecoveryFolder() {
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/recovery")
      .toStdString();
}

TKitRecovery::TKitRecovery(TKitDocument& document, std::string folder, int delayMs)
    : document_(document), folder_(std::move(folder)) {
  // The process id in the name gives editors running side by side a file and a lock each.
  const QString base = Text(folder_) + "/recovery-" + QString::number(getpid());
  file_ = (base + ".json").toStdString();
  lock_ = std::make_unique<QLockFile>(base + ".lock");
  // With 0 a lock never counts as abandoned because of its age, only because its process is gone;
  // an editor left open for days keeps its copy.
  lock_->setStaleLockTime(0);
  // Takes the lock before there is anything to write. A failure is only noted here; Write tries
  // again.
  problem_ = Prepare();
  timer_.setSingleShot(true);
  timer_.setInterval(delayMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Write(); });
  listener_ = document_.AddListener([this](const TKitChange&) { Changed(); });
  // The listener hears only later changes, so a document that already has unsaved ones is handled
  // here.
  if (document_.Modified()) Changed();
}

// Leaves the copy on disk: only EndCleanly marks the end as a normal one.
TKitRecovery::~TKitRecovery() {
  document_.RemoveListener(listener_);
}

void TKitRecovery::Changed() {
  if (ended_) return;
  if (!document_.Modified()) {
    // Saved (or undone back to what is on disk): nothing to recover.
    timer_.stop();
    QFile::remove(Text(file_));
    return;
  }
  // A running timer is not restarted, so steady editing cannot put the copy off. With a delay of
  // 2000 ms, edits at 0, 500 and 1900 ms give one copy at 2000 ms that holds all three.
  if (!timer_.isActive()) timer_.start();
}

// Does nothing unless a change is waiting for the timer.
void TKitRecovery::WriteNow() {
  if (!timer_.isActive()) return;
  timer_.stop();
  Write();
}

void TKitRecovery::Write() {
  if (ended_ || !document_.Modified()) return;
  TRecoveredKit kit{document_.Kit(), document_.Texts(), document_.FileName(),
                    QDateTime::currentDateTimeUtc(), std::nullopt};
  if (stampSource_ && !kit.FileName.empty()) kit.FileSeen = stampSource_(kit.FileName);
  if (const std::string why = Prepare(); !why.empty()) return Failed(why);
  // QSaveFile writes to a temporary file and renames it on commit, so a crash or a full disk
  // midway leaves the previous copy whole. After a failure the next change starts the timer again.
  QSaveFile file(Text(file_));
  if (!file.open(QIODevice::WriteOnly) || file.write(RecoveryText(kit)) < 0 || !file.commit())
    return Failed("cannot write " + file_ + ": " + file.errorString().toStdString());
  problem_.clear();
  if (told_ && notice_) notice_("Crash recovery keeps a copy of the kit in " + folder_ + " again.");
  told_ = false;
}

std::string TKitRecovery::Prepare() {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) return "cannot make the folder " + folder_ + ": " + error.message();
  // A QLockFile already held must not be locked again, hence the first test, as this runs before
  // each write. The 0 means no waiting for another holder.
  if (!lock_->isLocked() && !lock_->tryLock(0)) return "cannot lock " + file_;
  return {};
}

// Tells the user once per run of failures; `told_` is reset by the next successful write, which
// also reports that copies are kept again.
void TKitRecovery::Failed(const std::string& why) {
  problem_ = why;
  if (told_) return;
  told_ = true;
  if (notice_)
    notice_("Crash recovery cannot keep a copy of the kit in " + folder_ + " (" + why +
            "): a crash now would lose the unsaved changes.");
}

void TKitRecovery::EndCleanly() {
  // Set first, so that changes still arriving, or a late Write, cannot bring the copy back.
  ended_ = true;
  timer_.stop();
  QFile::remove(Text(file_));
}

std::vector<TRecoveryOffer> TKitRecovery::LeftBehind(const std::string& folder) {
  QDir dir(Text(folder));
  std::vector<std::pair<QDateTime, TRecoveryOffer>> found;
  for (const QFileInfo& info : RecoveryFiles(dir, u".json")) {
    QLockFile lock(LockOf(info.absoluteFilePath()));
    lock.setStaleLockTime(0);  // held by a running editor, however long ago it started
    if (!lock.tryLock(0)) continue;
    const std::string path = info.absoluteFilePath().toStdString();
    // A copy that cannot be read is listed too, with the reason in place of a kit. The lock lasts
    // for this turn only; the copy itself stays until Remove.
    found.emplace_back(info.lastModified(), TRecoveryOffer{path, ReadRecoveryFile(path)});
  }
  // A killed editor that had nothing to keep leaves only its lock: taking it removes it.
  for (const QFileInfo& info : RecoveryFiles(dir, u".lock")) {
    const QString path = info.absoluteFilePath();
    if (QFileInfo::exists(JsonOf(path))) continue;
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    // The result does not matter: if taken, the lock file is deleted when `lock` goes out of
    // scope; if not, a running editor holds it and it stays.
    lock.tryLock(0);
  }
  // Oldest first; copies with the same time keep the order by name.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TRecoveryOffer> offers;
  for (auto& [time, offer] : found) offers.push_back(std::move(offer));
  return offers;
}

void TKitRecovery::Remove(const std::string& file) {
  const QString path = Text(file);
  QFile::remove(path);
  QFile::remove(LockOf(path));
}

}  // namespace zb6
