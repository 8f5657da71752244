<?xml version="1.0" encoding="UTF-8"?>
<!-- "Utskrift med ram" with the texts in the report language FI; the stylesheet itself is the SE one. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Utskrift_med_ram.SE.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:param name="lang" select="'FI'"/>
  <!-- Read by the report page: the extension of the result. -->
  <xsl:variable name="ext">html</xsl:variable>
</xsl:stylesheet>
