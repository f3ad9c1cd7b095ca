/* The launcher's image layout: GNU ld's default script for pei-i386 (ld --verbose, binutils 2.40), cut down
   to what this exe links, with one change. The file pads each section to 512 bytes, so a section costs up
   to 511 bytes of nothing: the read-only data (the texts) goes into .text, read-only and executable, where
   the default gave it a section of its own, also read-only.

   Left as they were: .idata keeps the import tables, in the default order and under that name, the one by
   which ld fills in the import directory (it marks .idata writable: the loader writes the import address
   table into it); .bss stays apart and writable, so no section is both writable and executable; .rsrc and
   .reloc keep the names by which ld fills in their directories.

   Dropped: the constructor and destructor lists (-1, 0 pairs that a C runtime walks; there is none), the
   C runtime's .CRT and .tls sections, the exception tables. The build links with --orphan-handling=error:
   an input section that this script does not place (a static constructor's .ctors, thread-local data) stops
   the link instead of slipping into the image unseen. */
OUTPUT_FORMAT(pei-i386)
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text __image_base__ + ( __section_alignment__ < 0x1000 ? . : __section_alignment__ ) :
  {
    *(.text)
    *(SORT(.text$*))
    *(.text.*)
    *(.rdata)
    *(SORT(.rdata$*))
  }
  /* Writable initialised data; none today, so the section is left out of the image. */
  .data BLOCK(__section_alignment__) :
  {
    *(.data)
    *(.data2)
    *(SORT(.data$*))
  }
  .bss BLOCK(__section_alignment__) :
  {
    *(.bss)
    *(COMMON)
  }
  /DISCARD/ :
  {
    *(.debug$S)
    *(.debug$T)
    *(.debug$F)
    *(.drectve)
    *(.note.GNU-stack)
    *(.gnu.lto_*)
  }
  .idata BLOCK(__section_alignment__) :
  {
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* These zeroes mark the end of the import list. */
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*)(.idata$7))
  }
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
  }
  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
}
