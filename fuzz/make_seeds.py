#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs: taken from the project's test data and shipped
templates where those hold such input, and a few small hand-written ones otherwise.
   make_seeds.py REPO_ROOT OUT_DIR   (one folder per target under OUT_DIR)"""
import hashlib
import pathlib
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

root = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])
data_dirs = [p for p in root.glob("tests/**/data") if p.is_dir()] + [root / "data/orvel_data"]


def seed(target, content, prefix=b""):
    if isinstance(content, str):
        content = content.encode("utf-8")
    content = prefix + content
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(content).hexdigest()).write_bytes(content)


def files(pattern):
    for d in data_dirs:
        yield from sorted(d.rglob(pattern))


def fp3_file(xml):
    """A prepared-pages file: header, big-endian size, zlib stream."""
    raw = xml.encode("utf-8")
    return b"ORVELFP3\x01" + struct.pack(">I", len(raw)) + zlib.compress(raw)


for path in files("*.fr3"):
    data = path.read_bytes()
    seed("template", data)
    try:
        tree = ET.fromstring(data)
    except ET.ParseError:
        continue
    for element in tree.iter():
        for name, value in element.attrib.items():
            if not value:
                continue
            if name.startswith("ScriptText"):
                seed("script", value)
            elif "{\\rtf" in value:
                seed("rtf", value[value.index("{\\rtf"):])
            elif name in ("Text", "Memo.Text", "Expression", "Condition", "Highlight.Condition"):
                seed("expression", value)
                for inner in re.findall(r"\[([^\[\]]+)\]", value):
                    seed("expression", inner)

for path in files("*.csv"):
    data = path.read_bytes()
    seed("csv", data)

# Statements with parameters are not kept as files in the tests; these are typical ones.
for text in [
    "SELECT * FROM customer WHERE name LIKE :name AND `grp:x` = ':not' -- :c\nORDER BY 1",
    "UPDATE t SET a = :a1, b = :b_2 /* :skip */ WHERE id = :id AND x::int = 1 # :no\n",
    "INSERT INTO t VALUES ('a\\':b', \"c:d\", :가나);\nDELETE FROM t WHERE k=:k;\n-- end\n",
]:
    seed("sqlparams", text)

seed("inifile", "[Option]\r\nSkin=blue\r\nWidth=800\r\n\r\n[Print]\r\nLast=[D]고객 목록\r\n".encode("cp949"))
seed("inifile", b"; comment\n[Option]\nSkin = a=b \n[Empty]\n[Option]\nSkin=second\n")
seed("deployment", """[MemberDirectory]
Host=db.example.com
Port=3306
Database=member
User=web
Password="p;a=ss"
Charset=latin1

[StartupDatabase]
Host=127.0.0.1
Port=33062
Socket=/tmp/mysql.sock
Database=orvel
Charset=euckr

[Web]
SignupUrl=https://example.com/signup?a=1&b=2
SupportText=문의 \\"본사\\"

[Security]
TlsMode=required
TlsCa=/etc/ssl/ca.pem
""")

seed("labels", """<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Formtec" part="LS-3108" size="A4" _description="Address labels">
    <Label-rectangle id="0" width="70mm" height="37mm" round="2mm" x_waste="0" y_waste="0">
      <Markup-margin size="1mm"/>
      <Layout nx="3" ny="8" x0="0mm" y0="0.5mm" dx="70mm" dy="37mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Formtec" part="LS-3108B" equiv="LS-3108"/>
  <Template brand="Avery" part="5160" size="Other" width="8.5in" height="11in">
    <Label-rectangle id="0" width="189pt" height="72pt" round="5pt">
      <Layout nx="3" ny="10" x0="13.5pt" y0="36pt" dx="200pt" dy="72pt"/>
    </Label-rectangle>
  </Template>
  <Template brand="Disc" part="CD-1" size="US-Letter">
    <Label-cd id="0" radius="58mm" hole="20mm"><Layout nx="1" ny="2" x0="1in" y0="1in" dx="0" dy="5in"/></Label-cd>
  </Template>
</Glabels-templates>
""", prefix=b"\x01")
seed("labels", """<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="B5" _name="B5" width="182mm" height="257mm"/>
</Glabels-paper-sizes>
""", prefix=b"\x00")

prepared = """<?xml version="1.0" encoding="UTF-8"?>
<OrvelPreparedReport version="1" title="고객 목록">
 <Styles>
  <S font="Gulim" px="13" fs="1" fc="#ff000000" cs="129" ha="0" va="1" wrap="1" gx="2" gy="1" fill="#ffffffff" sides="15" lc="#ff000000" lw="1" ls="0" rot="90" var="1" opt="x" dk="1" df="%2.2n" dd="." dt=","/>
 </Styles>
 <Images><Image>iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==</Image></Images>
 <Outline><Entry page="0" y="10">Group &amp; 1</Entry></Outline>
 <Page w="210" h="297" land="0" paper="9" ml="10" mr="10" mt="10" mb="10">
  <T x="10" y="10" w="80" h="6" s="0">홍길동&#10;서울</T>
  <L x="10" y="20" w="190" h="0" s="0"/>
  <R x="10" y="30" w="20" h="20" s="0" o="1"/>
  <I x="40" y="30" w="10" h="10" s="0" img="0"/>
 </Page>
</OrvelPreparedReport>
"""
seed("prepared", prepared, prefix=b"\x00")
seed("prepared", fp3_file(prepared), prefix=b"\x01")

seed("rtf", r"""{\rtf1\ansi\ansicpg949\deff0{\fonttbl{\f0\fnil\fcharset129 Gulim;}{\f1\fswiss Arial;}}
{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}
{\*\generator hand;}\viewkind4\uc1\pard\qc\li100\ri50\fi-20\sb60\sa60\f0\fs20 \'c8\'ab\'b1\'e6\'b5\'bf\par
\pard\qj\b\i\ul\strike\cf1\highlight2 bold\b0\i0\ulnone\strike0\plain\f1\fs24\u54861?\u44600?\tab x\line y\par
{\pict\pngblip\picw1\pich1\picwgoal15\pichgoal15 89504e470d0a1a0a0000000d4948445200000001000000010806000000}
{\*\shppict{\pict\jpegblip ffd8ffd9}}{\info{\title t}}}
""")
