# Japanese and Thai TrueType faces for the text engine: IPA Gothic (the
# editor's default multi-byte face) and the Garuda and Norasi families (Thai
# character set), copied into the prefix's font folder and registered.
fontreg='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
for f in /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
         /usr/share/fonts/truetype/tlwg/Garuda*.ttf /usr/share/fonts/truetype/tlwg/Norasi*.ttf; do
  [ -f "$f" ] || continue
  cp "$f" "$tmpl/drive_c/windows/Fonts/"
  reg "$fontreg" /v "$(basename "$f" .ttf) (TrueType)" /t REG_SZ /d "$(basename "$f")"
done
