#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a pseudo-translation: the German .ts with every translation replaced by its English
# source between the markers ⟦ and ⟧, so that a text shown without them was never translated.
# Place markers (%1, %n), & mnemonics and plural forms stay as they are in the source.
import sys
import xml.etree.ElementTree as ET

source, output = sys.argv[1], sys.argv[2]
tree = ET.parse(source)
for message in tree.getroot().iter('message'):
    text = message.find('source').text or ''
    translation = message.find('translation')
    translation.attrib.pop('type', None)
    if text == 'QT_LAYOUT_DIRECTION':
        translation.text = 'LTR'
        continue
    forms = translation.findall('numerusform')
    if forms:
        for form in forms:
            form.text = '\u27e6' + text + '\u27e7'
    else:
        translation.text = '\u27e6' + text + '\u27e7'
tree.getroot().set('language', 'en_ZZ')
tree.write(output, encoding='utf-8', xml_declaration=True)
