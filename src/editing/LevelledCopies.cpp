/*
 * Turns a sample and a level into a playable file, with the temporary folder itself as the cache:
 * a copy's name is a hash of path, level, size and modification time, so an equal request finds
 * the earlier file.
 */
#include "editing/LevelledCopies.h"

#include <QCryptographicHash>
#include <filesystem>
#include <stdexcept>

#include "kit/FileStamp.h"
#include "kit/collect/SampleLevel.h"

namespace zb6 {

std::string TLevelledCopies::At(const std::string& path, double levelDb) {
  if (levelDb == 0) return path;
  if (!folder_.isValid()) throw std::runtime_error("no temporary folder for the zone's level");
  // A changed file gets a new copy: its stamp is part of the name.
  const TFileStamp stamp = FileStampOf(path);
  const std::string key = path + '\n' + std::to_string(levelDb) + '\n' +
                          std::to_string(stamp.Size) + '\n' + std::to_string(stamp.ModifiedNs);
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha1).toHex();
  const std::string copy = folder_.filePath(QString::fromLatin1(hash) + ".wav").toStdString();
  if (!std::filesystem::exists(copy)) {
    // Written under another name first, so a write that throws leaves nothing the exists check
    // would take for a finished copy.
    const std::string part = copy + ".part";
    WriteSampleWithLevel(path, part, levelDb);
    std::filesystem::rename(part, copy);
  }
  return copy;
}

}  // namespace zb6
