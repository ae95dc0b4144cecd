// The structure of a compound file checked before the system's storage
// reads it. The system's storage trusts the header's counts and the
// allocation tables: a damaged extension-table count makes it write past the
// table it allocated, and a loop in a chain or the directory's tree keeps it
// reading. Every count, sector number, chain and directory link the storage
// follows to reach a file's elements is checked here against the file's own
// length, each sector belonging to one chain at most.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wxdb/ExcelRecords.h"

namespace wxdb {

namespace {

const uint32_t kEndOfChain = 0xFFFFFFFEu;
const uint32_t kNoEntry = 0xFFFFFFFFu;
const size_t kEntrySize = 128;
const size_t kMiniSector = 64;
const uint64_t kMiniStreamCutoff = 4096;  // streams below this live in the mini stream
const size_t kHeaderFatSlots = 109;

class CCompoundCheck {
 public:
  explicit CCompoundCheck(const std::string& file) : m_f(file) {}

  bool Sound() {
    static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (m_f.size() < 512 || m_f.compare(0, 8, std::string((const char*)kMagic, 8)) != 0) return false;
    const unsigned shift = Word(30);
    if (Word(28) != 0xFFFE || (shift != 9 && shift != 12) || Word(32) != 6 || Dword(56) != kMiniStreamCutoff)
      return false;
    m_sector = (size_t)1 << shift;
    m_perSector = m_sector / 4;
    // The header fills the first sector; a cut last sector reads as zeros.
    m_sectors = (m_f.size() + m_sector - 1) / m_sector - 1;
    m_used.assign(m_sectors, 0);
    return ReadFatSectors() && ReadDirectory() && ReadMiniFat() && CheckTree();
  }

 private:
  uint32_t Dword(size_t at) const {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= (uint32_t)Byte(at + i) << (8 * i);
    return v;
  }
  unsigned Byte(size_t at) const { return at < m_f.size() ? (unsigned char)m_f[at] : 0; }
  unsigned Word(size_t at) const { return Byte(at) | (Byte(at + 1) << 8); }
  size_t SectorAt(uint32_t s) const { return (size_t)(s + 1) * m_sector; }

  // Marks a sector as taken; false when it lies outside the file or another
  // chain (or this one, looping) has it already.
  bool Claim(uint32_t s) {
    if (s >= m_sectors || m_used[s]) return false;
    m_used[s] = 1;
    return true;
  }

  bool ReadFatSectors() {
    const uint32_t nFat = Dword(44), nDifat = Dword(72);
    if (nFat == 0 || nFat > m_sectors || nDifat > m_sectors ||
        nFat > kHeaderFatSlots + (uint64_t)nDifat * (m_perSector - 1))
      return false;
    for (size_t i = 0; i < kHeaderFatSlots && m_fat.size() < nFat; ++i) m_fat.push_back(Dword(76 + 4 * i));
    uint32_t difat = Dword(68);
    for (uint32_t i = 0; i < nDifat; ++i) {
      if (!Claim(difat)) return false;
      const size_t at = SectorAt(difat);
      for (size_t k = 0; k + 1 < m_perSector && m_fat.size() < nFat; ++k) m_fat.push_back(Dword(at + 4 * k));
      difat = Dword(at + m_sector - 4);
    }
    for (uint32_t s : m_fat)
      if (!Claim(s)) return false;
    return true;
  }

  // The sectors of the chain that starts at s, at least need of them.
  bool Chain(uint32_t s, uint64_t need, std::vector<uint32_t>* pOut) {
    pOut->clear();
    while (s != kEndOfChain) {
      if (s / m_perSector >= m_fat.size() || !Claim(s)) return false;
      pOut->push_back(s);
      s = Dword(SectorAt(m_fat[s / m_perSector]) + 4 * (s % m_perSector));
    }
    return pOut->size() >= need;
  }

  bool ReadDirectory() {
    if (!Chain(Dword(48), 1, &m_dir)) return false;
    m_entries = m_dir.size() * (m_sector / kEntrySize);
    return true;
  }

  size_t EntryAt(uint32_t id) const {
    const size_t perSector = m_sector / kEntrySize;
    return SectorAt(m_dir[id / perSector]) + (id % perSector) * kEntrySize;
  }
  uint64_t SizeOf(size_t entry) const { return Dword(entry + 120) | (uint64_t)Dword(entry + 124) << 32; }
  uint64_t Sectors(uint64_t bytes, size_t unit) const { return (bytes + unit - 1) / unit; }

  // The mini stream (the root entry's chain) and its allocation table.
  bool ReadMiniFat() {
    const size_t root = EntryAt(0);
    if (Byte(root + 66) != 5) return false;
    const uint64_t miniBytes = SizeOf(root);
    std::vector<uint32_t> stream;
    if (miniBytes > m_f.size() ||
        !Chain(miniBytes ? Dword(root + 116) : kEndOfChain, Sectors(miniBytes, m_sector), &stream))
      return false;
    const uint32_t nMiniFat = Dword(64);
    if (nMiniFat > m_sectors || !Chain(nMiniFat ? Dword(60) : kEndOfChain, nMiniFat, &m_miniFat)) return false;
    m_miniSectors = (size_t)Sectors(miniBytes, kMiniSector);
    if (m_miniSectors > m_miniFat.size() * m_perSector) return false;
    m_miniUsed.assign(m_miniSectors, 0);
    return true;
  }

  bool MiniChain(uint32_t s, uint64_t need) {
    uint64_t n = 0;
    while (s != kEndOfChain) {
      if (s >= m_miniSectors || m_miniUsed[s]) return false;
      m_miniUsed[s] = 1;
      ++n;
      s = Dword(SectorAt(m_miniFat[s / m_perSector]) + 4 * (s % m_perSector));
    }
    return n >= need;
  }

  // Every entry reached from the root: a storage or a stream met once, its
  // links inside the directory, a stream's bytes inside its chain.
  bool CheckTree() {
    std::vector<char> seen(m_entries, 0);
    std::vector<uint32_t> todo(1, Dword(EntryAt(0) + 76));
    seen[0] = 1;
    std::vector<uint32_t> chain;
    while (!todo.empty()) {
      const uint32_t id = todo.back();
      todo.pop_back();
      if (id == kNoEntry) continue;
      if (id >= m_entries || seen[id]) return false;
      seen[id] = 1;
      const size_t e = EntryAt(id);
      const unsigned type = Byte(e + 66), nameBytes = Word(e + 64);
      if ((type != 1 && type != 2) || nameBytes > 64 || nameBytes % 2 != 0) return false;
      todo.push_back(Dword(e + 68));
      todo.push_back(Dword(e + 72));
      if (type == 1) {
        todo.push_back(Dword(e + 76));
        continue;
      }
      const uint64_t size = SizeOf(e);
      if (size > m_f.size()) return false;
      if (size == 0) continue;
      if (size < kMiniStreamCutoff ? !MiniChain(Dword(e + 116), Sectors(size, kMiniSector))
                                   : !Chain(Dword(e + 116), Sectors(size, m_sector), &chain))
        return false;
    }
    return true;
  }

  const std::string& m_f;
  size_t m_sector = 512, m_perSector = 128, m_sectors = 0, m_entries = 0, m_miniSectors = 0;
  std::vector<char> m_used, m_miniUsed;
  std::vector<uint32_t> m_fat, m_dir, m_miniFat;
};

}  // namespace

bool IsSoundCompoundFile(const std::string& file) { return CCompoundCheck(file).Sound(); }

}  // namespace wxdb
