// The machinery of the damaged-input drivers: mutated copies of valid files
// of several kinds are fed to a program's readers in child processes, each
// input under a time limit. A child that crashes or stalls is reported with
// the input's number (and can write that input out); an input that loads
// and whose format we write must save twice to the same bytes.
//
// A driver supplies its kinds (CMutationReaders) and calls RunMutationDriver
// from main. Usage of such a program:
//   PROGRAM [--seed N] [--count N] [--budget SECONDS] [--limit MILLISECONDS]
//           [--changes-listed] [--write INDEX FILE]
//   PROGRAM --file KIND FILE   (one file through its reader, with reasons)
//   (default: seed 1, 100000 inputs, a budget of 60 s, 1000 ms an input;
//   --changes-listed lists round trips that change data without failing)
// Input i is of kind i % KindCount(). Before the run the driver checks
// itself: a child told to crash on one input and to stall on another must be
// caught on exactly those inputs, and every seed unchanged must load with
// its round trip, or the run fails. Exit code 0 for a clean
// run, 1 for a finding, 2 for a driver that does not catch what it is for.
//
// Inputs are made by the children themselves from the seed and the input's
// number, so the parent and every child agree on input N without files. A
// child takes inputs one after another (a process for each would cost about
// a second under Wine); after a crash or a stall the next child starts after
// that input. A crash is run again alone in a fresh child: one that comes
// only after earlier inputs of its child is reported with the child's first
// input, so that the run can be replayed. A long run (a budget over ten
// minutes) reports its progress every five minutes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace mutation {

typedef std::vector<BYTE> Bytes;

// Outcome codes a child reports per input.
enum Outcome { kLoaded = 'L', kRefused = 'R', kChanged = 'C' };

struct CRandom {
  unsigned long long m_n;
  explicit CRandom(unsigned long long n) : m_n(n * 0x9E3779B97F4A7C15ull + 0x1234567ull) { Next(); }
  unsigned Next() {
    m_n ^= m_n << 13;
    m_n ^= m_n >> 7;
    m_n ^= m_n << 17;
    return (unsigned)(m_n >> 16);
  }
  unsigned Below(unsigned n) { return n == 0 ? 0 : Next() % n; }
};

// One to four mutations of binary data: bit flips, boundary values (0, 1,
// 0x7F ... 0xFFFFFFFF) in 1, 2 or 4 bytes, truncation, a run of bytes
// repeated (now and then a thousand times over), a byte repeated thousands
// of times, two bytes swapped.
void MutateBinary(Bytes& b, CRandom& rnd);
// As MutateBinary, mixed with steps for text formats: a whole line repeated,
// a number replaced by a boundary value ("0", "-1", "4294967295", ...), an
// overlong line of one separator or letter.
void MutateText(Bytes& b, CRandom& rnd);

Bytes ReadAll(const std::string& path);
BOOL WriteAll(const std::string& path, const Bytes& b);
// The child's own work folder (made on first use, with a trailing
// backslash) and its removal with the files in it.
std::string TempDir();
void RemoveTempDir(const std::string& dir);

// Whether the reasons of outcomes are to be written to stderr (--file, or a
// child run with --explain).
BOOL Explaining();
// kLoaded when the two saves are the same bytes, else kChanged (and, when
// explaining, where they part).
char CompareSaves(const char* pszWhat, const Bytes& a, const Bytes& b);

// The kinds of one program's readers.
class CMutationReaders {
 public:
  virtual ~CMutationReaders() {}
  virtual int KindCount() const = 0;
  virtual const char* KindName(int nKind) const = 0;
  // Makes the valid seeds (in dir, the child's work folder); FALSE when
  // they cannot be made.
  virtual BOOL MakeSeeds(const std::string& dir) = 0;
  // Writes a mutated copy of a seed of the kind to the path (with bMutate
  // FALSE the seed as it is), with its randomness from rnd; FALSE when it
  // cannot be written.
  virtual BOOL WriteInput(int nKind, CRandom& rnd, const std::string& path, BOOL bMutate) = 0;
  // The file name an input of the kind is written under in the work folder.
  virtual std::string InputName(int nKind) const = 0;
  // Loads the file of the kind (and, where it loads and we write the
  // format, saves twice) with dir as the work folder: kLoaded, kRefused or
  // kChanged.
  virtual char Load(int nKind, const std::string& dir, const std::string& path) = 0;
};

// The whole program: arguments as above. pszProgram names it in the usage.
int RunMutationDriver(int argc, char** argv, const char* pszProgram, CMutationReaders& readers);

}  // namespace mutation
