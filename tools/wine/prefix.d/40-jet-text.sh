# Text data sources: the delimiter the database layer (platform/wxdb) reads for
# text folders, as the installer sets it. Both registry views, so that 32-bit
# and 64-bit programs find it.
reg 'HKLM\SOFTWARE\Microsoft\Jet\4.0\Engines\Text' /v Format /t REG_SZ /d CSVDelimited
reg 'HKLM\SOFTWARE\Microsoft\Jet\4.0\Engines\Text' /v Format /t REG_SZ /d CSVDelimited /reg:32
reg 'HKLM\SOFTWARE\Microsoft\Jet\4.0\Engines\Text' /v Format /t REG_SZ /d CSVDelimited /reg:64
