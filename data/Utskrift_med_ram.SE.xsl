<?xml version="1.0" encoding="UTF-8"?>
<!--
  Pellorania's report stylesheet "Utskrift med ram": every table of a report in a framed box, for the screen
  and for paper. The program passes three parameters: dir, the report's support folder relative to the
  result (its pictures lie there); base, the result's folder; lang, the report language (SE, FI or EN), which
  chooses the texts of the table at the end. Utskrift_med_ram.FI.xsl and .EN.xsl import this one.

  A reference to a table ("table" on a person) is a link only when that table is in the document; in a list
  of a person set or on the person page a relative's table may be missing, and the name is then plain text.
  In descendant tables (kind D) a relative also shows what no other table of the report holds: a spouse's
  parents and grandparents, a child's other parent, the notices, and the marriages of a child without a
  table of its own.
  Father lines (kind E) are tables too: one per line, one step per section, each step's father with his wife
  and their marriage. A register (kind M) holds a section for each group unit, with the group's own entry,
  followed by the tables of its person members; a person in two groups has two tables of one number, and the
  first of them is the one a link reaches.
  Scripts never run in the result: a note written as HTML is shown as HTML, of which the program lets only
  harmless markup through (formatting, lists, links, pictures of the support folder).
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:t="urn:pellorania:texts" exclude-result-prefixes="t">

  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:param name="dir"/>
  <xsl:param name="base"/>
  <xsl:param name="lang" select="'SE'"/>

  <!-- Read by the report page: the extension of the result. -->
  <xsl:variable name="ext">html</xsl:variable>

  <xsl:variable name="chosenLanguage">
    <xsl:choose>
      <xsl:when test="$lang = 'FI' or $lang = 'EN'"><xsl:value-of select="$lang"/></xsl:when>
      <xsl:otherwise>SE</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <!-- As a string: a tree fragment is made into text again at every comparison, which for the texts is
       several times for each notice. -->
  <xsl:variable name="language" select="string($chosenLanguage)"/>

  <!-- Whether each table shows its number: a list of one table is a person's page. Counted once here;
       counting a table's siblings as each table is written costs time by the square of the tables. -->
  <xsl:variable name="numbered" select="/raport/@type != 'L' or count(/raport/tables/table) &gt; 1"/>

  <!-- What a table is called: a father line is a line. -->
  <xsl:variable name="chosenTableWord">
    <xsl:choose>
      <xsl:when test="/raport/@type = 'E'">line</xsl:when>
      <xsl:otherwise>table</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="tableWord" select="string($chosenTableWord)"/>

  <xsl:key name="table" match="table" use="@number"/>
  <xsl:key name="source" match="sources/source" use="@id"/>

  <!-- The table of texts at the end, found through a key: a text is asked for many times a table, and a scan
       of the table each time made up most of a long report's time. -->
  <xsl:variable name="texts" select="document('')/*/t:texts"/>
  <xsl:key name="text" match="t:text" use="@key"/>

  <!-- The text of a key in the report language: the table below, else the key itself. -->
  <xsl:template name="text">
    <xsl:param name="key"/>
    <!-- key() looks in the document of the context node: the stylesheet's own. -->
    <xsl:for-each select="$texts">
      <xsl:variable name="entry" select="key('text', $key)"/>
      <xsl:choose>
        <xsl:when test="$entry"><xsl:value-of select="$entry/@*[name() = $language]"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$key"/></xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="/">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;</xsl:text>
    <xsl:text>&#10;</xsl:text>
    <html>
      <xsl:attribute name="lang">
        <xsl:choose>
          <xsl:when test="$language = 'FI'">fi</xsl:when>
          <xsl:when test="$language = 'EN'">en</xsl:when>
          <xsl:otherwise>sv</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <head>
        <meta http-equiv="Content-Security-Policy"
              content="script-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title><xsl:call-template name="title"/></title>
        <style type="text/css"><xsl:call-template name="style"/></style>
      </head>
      <body>
        <h1><xsl:call-template name="title"/></h1>
        <xsl:choose>
          <!-- Ancestors are written into the document as the walk meets them, the father's side first; on
               the page they stand in number order, so that a table referred to is found by leafing. Numbers
               run to 19 digits, past what a number in XSLT holds exactly: the shorter number is the
               smaller, and among numbers of one length the order of their digits is theirs. -->
          <xsl:when test="raport/@type = 'A'">
            <xsl:apply-templates select="raport/tables/table">
              <xsl:sort select="string-length(@number)" data-type="number"/>
              <xsl:sort select="@number" data-type="text"/>
            </xsl:apply-templates>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="raport/section | raport/tables/table"/>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:apply-templates select="raport/sources"/>
        <p class="fot">
          <xsl:call-template name="text"><xsl:with-param name="key" select="'made'"/></xsl:call-template>
        </p>
      </body>
    </html>
  </xsl:template>

  <!-- A list of one table is a person's page: it bears the person's name. -->
  <xsl:template name="title">
    <xsl:variable name="tables" select="raport/tables/table"/>
    <xsl:choose>
      <xsl:when test="raport/@type = 'L' and count($tables) = 1">
        <xsl:apply-templates select="$tables/section[@type = 'MAIN']/person/name" mode="plain"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="text">
          <xsl:with-param name="key" select="concat('title-', raport/@type)"/>
        </xsl:call-template>
        <!-- Whose report it is: the group a register starts from, the first person of the first line, the
             proband of the ancestors (table 1) or the person of the first descendant table. -->
        <xsl:variable name="proband"
                      select="(/raport[@type = 'M']/section[1]/person/name
                               | /raport[@type = 'E']/tables/table[1]/section[1]/person[1]/name
                               | /raport[@type = 'A']/tables/table[@number = '1']/section[@type = 'MAIN']/person/name
                               | /raport[@type = 'D']/tables/table[1]/section[@type = 'MAIN']/person/name)[1]"/>
        <xsl:if test="$proband">
          <xsl:text>: </xsl:text>
          <xsl:apply-templates select="$proband" mode="plain"/>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The frame ("ram") of one table. -->
  <xsl:template match="table">
    <div class="ram">
      <xsl:if test="generate-id() = generate-id(key('table', @number)[1])">
        <xsl:attribute name="id">t<xsl:value-of select="@number"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="$numbered">
        <div class="nummer">
          <xsl:call-template name="text">
            <xsl:with-param name="key" select="$tableWord"/>
          </xsl:call-template>
          <xsl:text> </xsl:text>
          <xsl:value-of select="@number"/>
          <xsl:for-each select="section[@type = 'MAIN']/@gen">
            <xsl:text>, </xsl:text>
            <xsl:call-template name="text"><xsl:with-param name="key" select="'gen'"/></xsl:call-template>
            <xsl:text> </xsl:text>
            <xsl:value-of select="."/>
          </xsl:for-each>
        </div>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="/raport/@type = 'E'">
          <xsl:apply-templates select="section" mode="line"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates select="section[@type = 'PARE']"/>
          <xsl:apply-templates select="section[@type != 'PARE' and @type != 'CHIL']"/>
          <xsl:apply-templates select="section[@type = 'CHIL']"/>
        </xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <!-- One step of a father line: its generation, the father (or the line's first person, or a mother who
       ends the line) with his notices, and his wife with their marriage. -->
  <xsl:template match="section" mode="line">
    <div class="steg">
      <div class="generation">
        <xsl:call-template name="text"><xsl:with-param name="key" select="'generation'"/></xsl:call-template>
        <xsl:text> </xsl:text>
        <xsl:value-of select="@gen"/>
      </div>
      <xsl:for-each select="person">
        <div class="huvud">
          <h2>
            <xsl:apply-templates select="."/>
            <xsl:if test="not(name/@index) or name/@index = 'no'">
              <xsl:call-template name="years"/>
            </xsl:if>
            <xsl:call-template name="cite"/>
          </h2>
          <xsl:apply-templates select="notices"/>
          <xsl:apply-templates select="relation[@type = 'SPOU']"/>
        </div>
      </xsl:for-each>
    </div>
  </xsl:template>

  <!-- A group unit of a register: its own entry above the tables of its members. -->
  <xsl:template match="raport/section" priority="2">
    <div class="ram grupp">
      <xsl:for-each select="person">
        <h2><xsl:apply-templates select="name"/><xsl:call-template name="cite"/></h2>
        <xsl:apply-templates select="notices"/>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template match="section[@type = 'MAIN' or @type = 'INDI']">
    <xsl:for-each select="person">
      <div class="huvud">
        <h2>
          <xsl:apply-templates select="name"/>
          <xsl:if test="not(name/@index)">
            <xsl:call-template name="years"/>
          </xsl:if>
          <xsl:call-template name="cite"/>
        </h2>
        <xsl:if test="relation[@type = 'PARE']">
          <div class="slakt">
            <xsl:if test="/raport/@type = 'M'"><xsl:attribute name="class">slakt barn</xsl:attribute></xsl:if>
            <span class="rubrik">
              <xsl:call-template name="text"><xsl:with-param name="key" select="'PARE'"/></xsl:call-template>
            </span>
            <ul>
              <xsl:apply-templates select="relation[@type = 'PARE']"/>
            </ul>
          </div>
        </xsl:if>
        <xsl:apply-templates select="notices"/>
        <xsl:apply-templates select="relation[@type = 'SPOU']"/>
      </div>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="section[@type = 'PARE' or @type = 'CHIL']">
    <div class="slakt">
      <xsl:if test="/raport/@type = 'D' or /raport/@type = 'M'">
        <xsl:attribute name="class">slakt barn</xsl:attribute>
      </xsl:if>
      <span class="rubrik">
        <xsl:choose>
          <xsl:when test="@text"><xsl:value-of select="@text"/></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="text"><xsl:with-param name="key" select="@type"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </span>
      <ul>
        <xsl:for-each select="relation/person">
          <li>
            <xsl:call-template name="marriage-number"/>
            <!-- An adoptive parent or an adopted child: the relation's word ("Adoptivmor"). -->
            <xsl:if test="../@text"><xsl:value-of select="../@text"/><xsl:text> </xsl:text></xsl:if>
            <xsl:apply-templates select="."/>
          </li>
        </xsl:for-each>
      </ul>
    </div>
  </xsl:template>

  <!-- A parent of a table's main person, who has a table of its own (or would have, beyond the generations
       asked for): the relation's text, or else the parent's by its sex, and the table's number. -->
  <xsl:template match="relation[@type = 'PARE']">
    <li>
      <xsl:choose>
        <xsl:when test="@text"><xsl:value-of select="@text"/></xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="text">
            <xsl:with-param name="key" select="concat('parent-', person/@sex)"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:text> </xsl:text>
      <!-- A register names the parent, a table of its own or not. -->
      <xsl:for-each select="person[name]">
        <xsl:apply-templates select="."/>
      </xsl:for-each>
      <xsl:for-each select="person[not(name)]">
        <xsl:call-template name="text"><xsl:with-param name="key" select="'table'"/></xsl:call-template>
        <xsl:text> </xsl:text>
        <xsl:choose>
          <xsl:when test="key('table', @table)"><a href="#t{@table}"><xsl:value-of select="@table"/></a></xsl:when>
          <xsl:otherwise><xsl:value-of select="@table"/></xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
    </li>
  </xsl:template>

  <!-- The marriage a spouse or child belongs to, when a person has several ("0": not numbered). -->
  <xsl:template name="marriage-number">
    <xsl:if test="../@number and ../@number != '0'">
      <span class="nr">(<xsl:value-of select="../@number"/>)</span>
      <xsl:text> </xsl:text>
    </xsl:if>
  </xsl:template>

  <!-- A spouse with the marriage's events. -->
  <xsl:template match="relation[@type = 'SPOU']">
    <div class="make">
      <span class="rubrik">
        <xsl:call-template name="text"><xsl:with-param name="key" select="'SPOU'"/></xsl:call-template>
        <xsl:if test="@number and @number != '0'">
          <xsl:text> </xsl:text>
          <span class="nr">(<xsl:value-of select="@number"/>)</span>
        </xsl:if>
      </span>
      <xsl:text> </xsl:text>
      <xsl:apply-templates select="person"/>
      <xsl:call-template name="cite"/>
      <xsl:if test="event">
        <table class="uppgifter">
          <xsl:apply-templates select="event"/>
        </table>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template match="event">
    <tr>
      <th>
        <xsl:choose>
          <!-- The end of a marriage as imported: its GEDCOM tag, which the texts below put into words. -->
          <xsl:when test="@type = 'DIV' and (@text = 'DIV' or @text = 'DIVF' or @text = 'ANUL')">
            <xsl:call-template name="text"><xsl:with-param name="key" select="string(@text)"/></xsl:call-template>
          </xsl:when>
          <xsl:when test="@text"><xsl:value-of select="@text"/></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="text"><xsl:with-param name="key" select="@type"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </th>
      <td><xsl:apply-templates select="node()"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="notices">
    <xsl:if test="notice">
      <table class="uppgifter">
        <xsl:apply-templates select="notice"/>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template match="notice">
    <tr>
      <th>
        <xsl:choose>
          <xsl:when test="@text"><xsl:value-of select="@text"/></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="text"><xsl:with-param name="key" select="@tag"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </th>
      <td>
        <xsl:apply-templates select="node()"/>
        <xsl:call-template name="cite"/>
      </td>
    </tr>
  </xsl:template>

  <!-- A person: the name, a link to the person's table when it is in the document. -->
  <xsl:template match="person">
    <xsl:choose>
      <xsl:when test="@table and key('table', @table)">
        <a href="#t{@table}" data-n="{@table}"><xsl:apply-templates select="name"/></a>
      </xsl:when>
      <xsl:otherwise><xsl:apply-templates select="name"/></xsl:otherwise>
    </xsl:choose>
    <xsl:if test="@tables">
      <xsl:text> </xsl:text>
      <span class="tavlor">
        <xsl:call-template name="tables"><xsl:with-param name="list" select="normalize-space(@tables)"/></xsl:call-template>
      </span>
    </xsl:if>
    <xsl:if test="/raport/@type = 'D'">
      <xsl:call-template name="kin"/>
    </xsl:if>
    <!-- A father line's wife with her notices. -->
    <xsl:if test="/raport/@type = 'E' and parent::relation">
      <xsl:apply-templates select="notices"/>
    </xsl:if>
  </xsl:template>

  <!-- What a relative in a descendant table brings along: the notices, then a spouse's parents and
       grandparents (the relation's code, "F", "M", "FM", ...) or a child's other parent, then a child's
       marriages. -->
  <xsl:template name="kin">
    <xsl:apply-templates select="notices"/>
    <xsl:for-each select="relation[@type = 'PARE'][person/name]">
      <div class="anor">
        <span class="kod">
          <xsl:choose>
            <xsl:when test="@text"><xsl:value-of select="@text"/></xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="text"><xsl:with-param name="key" select="'parent'"/></xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </span>
        <xsl:text> </xsl:text>
        <xsl:apply-templates select="person"/>
      </div>
    </xsl:for-each>
    <xsl:apply-templates select="relation[@type = 'SPOU']"/>
  </xsl:template>

  <!-- A list of table numbers parted by blanks, each a link when its table is in the document. On paper a
       link leads nowhere: the print style says in words which tables the numbers are ("→ tavla 12"). -->
  <xsl:template name="tables">
    <xsl:param name="list"/>
    <xsl:if test="$list != ''">
      <xsl:variable name="first" select="substring-before(concat($list, ' '), ' ')"/>
      <xsl:choose>
        <xsl:when test="key('table', $first)"><a href="#t{$first}"><xsl:value-of select="$first"/></a></xsl:when>
        <xsl:otherwise><xsl:value-of select="$first"/></xsl:otherwise>
      </xsl:choose>
      <xsl:variable name="rest" select="substring-after($list, ' ')"/>
      <xsl:if test="$rest != ''">
        <xsl:text> </xsl:text>
        <xsl:call-template name="tables"><xsl:with-param name="list" select="$rest"/></xsl:call-template>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template match="name">
    <span class="namn">
      <xsl:apply-templates select="givenname"/>
      <xsl:for-each select="prefix | surname | postfix">
        <xsl:text> </xsl:text>
        <xsl:value-of select="."/>
      </xsl:for-each>
    </span>
    <xsl:if test="@index and @index != 'no'">
      <xsl:text> </xsl:text>
      <span class="ar">(<xsl:value-of select="@index"/>)</span>
    </xsl:if>
  </xsl:template>

  <!-- The years of a person's birth (or christening) and death (or burial) notices. -->
  <xsl:template name="years">
    <xsl:variable name="born" select="substring((notices/notice[@tag = 'BIRT' or @tag = 'CHR']/date/@value)[1], 1, 4)"/>
    <xsl:variable name="died" select="substring((notices/notice[@tag = 'DEAT' or @tag = 'BURI']/date/@value)[1], 1, 4)"/>
    <xsl:if test="$born != '' or $died != ''">
      <xsl:text> </xsl:text>
      <span class="ar">
        <xsl:text>(</xsl:text>
        <xsl:call-template name="year"><xsl:with-param name="digits" select="$born"/></xsl:call-template>
        <xsl:if test="$died != ''">
          <xsl:text> - </xsl:text>
          <xsl:call-template name="year"><xsl:with-param name="digits" select="$died"/></xsl:call-template>
        </xsl:if>
        <xsl:text>)</xsl:text>
      </span>
    </xsl:if>
  </xsl:template>

  <!-- A year as it is read: the four digits of a date value without the zeros before a year under 1000. -->
  <xsl:template name="year">
    <xsl:param name="digits"/>
    <xsl:choose>
      <xsl:when test="string(number($digits)) != 'NaN'"><xsl:value-of select="number($digits)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$digits"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="name" mode="plain">
    <xsl:value-of select="normalize-space(givenname)"/>
    <xsl:for-each select="prefix | surname | postfix">
      <xsl:text> </xsl:text>
      <xsl:value-of select="."/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="givenname">
    <xsl:apply-templates select="node()"/>
  </xsl:template>

  <!-- The call name. -->
  <xsl:template match="ul">
    <u><xsl:value-of select="."/></u>
  </xsl:template>

  <!-- Dates, places and paragraphs run on in one line: a description before a date or place ends with a
       comma, a note after them starts a sentence, and a new paragraph starts a new line. -->
  <xsl:template match="date">
    <xsl:call-template name="after-description"/>
    <span class="datum"><xsl:value-of select="."/></span>
  </xsl:template>

  <xsl:template match="place">
    <xsl:if test="@name">
      <xsl:call-template name="after-description"/>
    </xsl:if>
    <span class="ort"><xsl:value-of select="."/></span>
  </xsl:template>

  <xsl:template name="after-description">
    <xsl:if test="preceding-sibling::*[1][self::para][normalize-space(.) != '']
                  or preceding-sibling::node()[1][self::text()][normalize-space(.) != '']">, </xsl:if>
  </xsl:template>

  <xsl:template match="para">
    <xsl:choose>
      <xsl:when test="@type = 'HDR'">
        <xsl:if test="preceding-sibling::node()"><br/></xsl:if>
        <span class="rubrik"><xsl:apply-templates select="node()"/></span>
      </xsl:when>
      <xsl:when test="@type = 'NEW'"><br/><xsl:apply-templates select="node()"/></xsl:when>
      <xsl:otherwise>
        <xsl:if test="preceding-sibling::*[1][self::date or self::place] and normalize-space(.) != ''">. </xsl:if>
        <xsl:apply-templates select="node()"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A note written as HTML is shown as HTML. -->
  <xsl:template match="notice[@tag = 'HTML']/para">
    <div class="html"><xsl:value-of select="." disable-output-escaping="yes"/></div>
  </xsl:template>

  <xsl:template match="media">
    <div class="bild">
      <img src="{$dir}/{@name}" alt="{normalize-space(text())}"/>
      <div class="bildtext">
        <xsl:apply-templates select="node()"/>
      </div>
    </div>
  </xsl:template>

  <!-- The footnote number of a citation. -->
  <xsl:template name="cite">
    <xsl:if test="@source">
      <sup class="kalla">
        <xsl:choose>
          <xsl:when test="key('source', @source)"><a href="#k{@source}"><xsl:value-of select="@source"/></a></xsl:when>
          <xsl:otherwise><xsl:value-of select="@source"/></xsl:otherwise>
        </xsl:choose>
      </sup>
    </xsl:if>
  </xsl:template>

  <xsl:template match="sources">
    <div class="ram kallor">
      <h2><xsl:call-template name="text"><xsl:with-param name="key" select="'sources'"/></xsl:call-template></h2>
      <ol>
        <xsl:for-each select="source">
          <li id="k{@id}" value="{@id}"><xsl:value-of select="."/></li>
        </xsl:for-each>
      </ol>
    </div>
  </xsl:template>

  <xsl:template name="style">
body { font-family: "DejaVu Serif", Georgia, serif; font-size: 11pt; color: #222; background: #f4f1ea;
       margin: 0 auto; padding: 1em 2em; max-width: 48em; line-height: 1.4; }
h1 { font-size: 1.6em; font-weight: normal; border-bottom: 2px solid #7a6a4f; padding-bottom: 0.2em; }
h2 { font-size: 1.25em; margin: 0 0 0.4em 0; }
a { color: #5a3e1b; }
.ram { background: #fff; border: 1px solid #7a6a4f; border-radius: 4px; box-shadow: 1px 1px 3px #c8bfae;
       padding: 0.8em 1em; margin: 1em 0; page-break-inside: avoid; position: relative; }
.nummer { position: absolute; top: 0.3em; right: 0.6em; font-size: 0.85em; color: #7a6a4f; }
.slakt { margin: 0.2em 0 0.6em 0; }
.slakt ul { display: inline; margin: 0; padding: 0; }
.slakt li { display: inline; list-style: none; }
.slakt li + li:before { content: "; "; }
.rubrik { font-weight: bold; margin-right: 0.4em; }
.make { margin-top: 0.6em; border-top: 1px dotted #b9ad97; padding-top: 0.4em; }
table.uppgifter { border-collapse: collapse; width: 100%; margin: 0.3em 0; }
table.uppgifter th { text-align: left; vertical-align: top; font-weight: normal; color: #5b503c;
                     width: 9em; padding: 0.15em 0.8em 0.15em 0; }
table.uppgifter td { vertical-align: top; padding: 0.15em 0; }
.ar, .nr { color: #5b503c; }
.bild { margin: 0.3em 0; }
.bild img { max-width: 100%; max-height: 20em; border: 1px solid #b9ad97; }
.bildtext { font-size: 0.9em; color: #5b503c; }
sup.kalla { font-size: 0.75em; margin-left: 0.15em; }
.kallor ol { margin: 0; padding-left: 1.8em; }
.barn li { display: block; margin: 0.2em 0; }
.barn li + li:before { content: none; }
.anor { margin-left: 1em; font-size: 0.95em; }
.kod { color: #5b503c; margin-right: 0.3em; }
.steg { margin: 0.4em 0; }
.steg + .steg { border-top: 1px dotted #b9ad97; padding-top: 0.4em; }
.generation { font-size: 0.85em; color: #7a6a4f; }
.grupp { background: #ece6d8; }
.fot { font-size: 0.8em; color: #7a6a4f; text-align: right; }
@media print {
  body { background: #fff; max-width: none; padding: 0; font-size: 10pt; }
  h1 { page-break-after: avoid; }
  .ram { box-shadow: none; border: 0.5pt solid #000; page-break-inside: auto; }
  .make, .steg, .anor, h2, tr { page-break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
  a[data-n]::after { content: " \2192  <xsl:call-template name="text"><xsl:with-param name="key" select="concat('to-', $tableWord)"/></xsl:call-template> " attr(data-n); font-style: italic; }
  .tavlor::before { content: "\2192  <xsl:call-template name="text"><xsl:with-param name="key" select="concat('to-', $tableWord, 's')"/></xsl:call-template> "; font-style: italic; }
}
  </xsl:template>

  <!-- The texts of the reports in the three languages. Keys of notice and event tags and of sections are
       the tags themselves. -->
  <t:texts>
    <t:text key="title-L" SE="Förteckning" FI="Luettelo" EN="List"/>
    <t:text key="title-A" SE="Förfäder" FI="Esivanhemmat" EN="Ancestors"/>
    <t:text key="title-D" SE="Ättlingar" FI="Jälkeläiset" EN="Descendants"/>
    <t:text key="title-E" SE="Far-stammar" FI="Isälinjat" EN="Father lines"/>
    <t:text key="title-M" SE="Matrikel" FI="Matrikkeli" EN="Register"/>
    <t:text key="line" SE="Stam" FI="Linja" EN="Line"/>
    <t:text key="generation" SE="Generation" FI="Sukupolvi" EN="Generation"/>
    <t:text key="parent-M" SE="Far" FI="Isä" EN="Father"/>
    <t:text key="parent-F" SE="Mor" FI="Äiti" EN="Mother"/>
    <t:text key="parent" SE="Förälder" FI="Vanhempi" EN="Parent"/>
    <t:text key="gen" SE="generation" FI="sukupolvi" EN="generation"/>
    <t:text key="made" SE="Skapad med Pellorania" FI="Tehty Pellorania-ohjelmalla" EN="Made with Pellorania"/>
    <t:text key="table" SE="Tavla" FI="Taulu" EN="Table"/>
    <t:text key="to-table" SE="tavla" FI="taulu" EN="table"/>
    <t:text key="to-tables" SE="tavlorna" FI="taulut" EN="tables"/>
    <t:text key="to-line" SE="stam" FI="linja" EN="line"/>
    <t:text key="to-lines" SE="stammarna" FI="linjat" EN="lines"/>
    <t:text key="sources" SE="Källor" FI="Lähteet" EN="Sources"/>
    <t:text key="PARE" SE="Föräldrar" FI="Vanhemmat" EN="Parents"/>
    <t:text key="CHIL" SE="Barn" FI="Lapset" EN="Children"/>
    <t:text key="SPOU" SE="Make/maka" FI="Puoliso" EN="Spouse"/>
    <t:text key="MARR" SE="Vigsel" FI="Vihitty" EN="Married"/>
    <t:text key="DIV" SE="Skilsmässa" FI="Avioero" EN="Divorced"/>
    <t:text key="DIVF" SE="Ansökan om skilsmässa" FI="Avioerohakemus" EN="Divorce filed"/>
    <t:text key="ANUL" SE="Äktenskapet ogiltigförklarat" FI="Avioliitto mitätöity" EN="Marriage annulled"/>
    <t:text key="NAME" SE="Namn" FI="Nimi" EN="Name"/>
    <t:text key="BIRT" SE="Född" FI="Syntynyt" EN="Born"/>
    <t:text key="CHR" SE="Döpt" FI="Kastettu" EN="Christened"/>
    <t:text key="BAPM" SE="Dop" FI="Kaste" EN="Baptism"/>
    <t:text key="CONF" SE="Konfirmerad" FI="Konfirmoitu" EN="Confirmed"/>
    <t:text key="ADOP" SE="Adopterad" FI="Adoptoitu" EN="Adopted"/>
    <t:text key="EDUC" SE="Utbildning" FI="Koulutus" EN="Education"/>
    <t:text key="GRAD" SE="Examen" FI="Valmistunut" EN="Graduated"/>
    <t:text key="OCCU" SE="Yrke" FI="Ammatti" EN="Occupation"/>
    <t:text key="TITL" SE="Titel" FI="Arvonimi" EN="Title"/>
    <t:text key="RESI" SE="Bosatt" FI="Asunut" EN="Resided"/>
    <t:text key="CENS" SE="Mantalsskriven" FI="Henkikirjoitettu" EN="Census"/>
    <t:text key="EMIG" SE="Utvandrad" FI="Muuttanut maasta" EN="Emigrated"/>
    <t:text key="IMMI" SE="Invandrad" FI="Muuttanut maahan" EN="Immigrated"/>
    <t:text key="RELI" SE="Religion" FI="Uskonto" EN="Religion"/>
    <t:text key="PROP" SE="Egendom" FI="Omaisuus" EN="Property"/>
    <t:text key="DEAT" SE="Död" FI="Kuollut" EN="Died"/>
    <t:text key="BURI" SE="Begravd" FI="Haudattu" EN="Buried"/>
    <t:text key="CREM" SE="Kremerad" FI="Tuhkattu" EN="Cremated"/>
    <t:text key="PROB" SE="Bouppteckning" FI="Perukirja" EN="Probate"/>
    <t:text key="EVEN" SE="Händelse" FI="Tapahtuma" EN="Event"/>
    <t:text key="PHOT" SE="Bild" FI="Kuva" EN="Picture"/>
    <t:text key="NOTE" SE="Anteckning" FI="Muistiinpano" EN="Note"/>
    <t:text key="HTML" SE="Anteckning" FI="Muistiinpano" EN="Note"/>
  </t:texts>

</xsl:stylesheet>
