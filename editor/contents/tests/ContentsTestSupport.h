// Reading and seeding a library index ("library.idx") in tests, through the
// database layer directly (not through the editor's link).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct INDEX_ROW {
  int nFolderId;
  std::string strPath, strShownName, strTitle, strUrl, strKeyword, strReserved;
  double dTime;  // 0 when null
  bool bPrinted;
  std::vector<BYTE> bitmap;
  double dThumbnailTime;
};

// Rows of ContentsLibrary in INDEX order; false when the file cannot be read.
bool ReadIndexRows(const std::string& strIndexPath, std::vector<INDEX_ROW>* pRows);
// Adds a row (FOLDERID, FILEPATH, VFILENAME, TIME, PRINTED) to an existing index.
bool AddIndexRow(const std::string& strIndexPath, int nFolderId, const std::string& strPath,
                 const std::string& strShownName, double dTime);
// Width, height (positive: bottom-up) and bit count of a stored BMP.
bool BmpSize(const std::vector<BYTE>& bmp, int* pWidth, int* pHeight, int* pBits);
