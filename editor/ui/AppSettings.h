// The editor's application-wide preferences, loaded from the profile at
// start-up and written back at exit.
#pragma once

#include "platform/framework/include/framework.h"

class CAppSettings {
 public:
  CAppSettings();
  CAppSettings(const CAppSettings& other);
  virtual ~CAppSettings();
  CAppSettings& operator=(const CAppSettings& other);

  void LoadAppSettings();
  void SaveAppSettings();

  int GetPackedByte(int n) const;
  void SetPackedByte(int n, int v);

  // In profile order; every scalar is a signed 32-bit integer.
  INT32 StartAction;
  INT32 NewSize;
  INT32 MaxMRU;
  INT32 RegCntmgr;
  INT32 ExtraProperty;
  INT32 EditTextInPlace;
  INT32 EditTextOnNew;
  INT32 AutoResize;
  INT32 AlignMode;
  INT32 Grid;
  INT32 GridWidth;
  INT32 CodePage;
  INT32 ViewZoom;
  INT32 ShowRuler;
  INT32 DrawObject;
  INT32 BkgrColor;
  INT32 ImageSize;
  INT32 UnsupportedImage;
  INT32 InsertPos;
  INT32 DBFormat;
  INT32 DBReadOnly;
  INT32 PrintSettings;
  INT32 TrialPrint;
  INT32 AddinRegist;
  INT32 LabelListHeight;
  INT32 LabelListAutoWidth;
  INT32 LabelListOpen;
  INT32 AddinRegistCode;
  COLORREF CustomColors[16];
  OSVERSIONINFOA OsVersion;

 private:
  void SetDefaults(BOOL bCompatibleV3);
};

// Settings kept elsewhere in the editor that are loaded and saved together
// with this record, at the point where the profile has always held them (the
// sheet and print defaults after the print settings), and parts of the
// editor that follow a value of the record once it is loaded (the printer
// list keeps per-printer options only while "NewSize" is non-zero). The
// record itself knows nothing of them: the layer that owns them registers
// its step.
class CAppSettingsStep {
 public:
  virtual ~CAppSettingsStep() {}
  virtual void LoadStep() {}
  virtual void SaveStep() {}
  // Called at the end of LoadAppSettings with the record just loaded.
  virtual void SettingsLoaded(const CAppSettings& settings) { (void)settings; }
};
void AddAppSettingsStep(CAppSettingsStep* pStep);
void RemoveAppSettingsStep(CAppSettingsStep* pStep);

// The record the running application works with. The application object
// registers its member at construction; helpers that need a setting (the
// code page of text conversion) read it here and use the defaults while none
// is registered.
CAppSettings* GetAppSettings();
void SetAppSettings(CAppSettings* pSettings);

// Values kept outside the record that the same load and save routines read
// and write.
extern int g_nLengthUnit;            // "Unit": 0 mm, 1 inches, 2 locale
extern BOOL g_bShowDetailedToolTip;  // "ShowDetailedToolTipText"
