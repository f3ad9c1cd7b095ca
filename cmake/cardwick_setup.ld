/* The launcher's image layout: GNU ld's default script for pei-i386 (ld --verbose, binutils 2.40), cut down
   to what this exe links, with two changes. The file pads each section to 512 bytes, so a section costs up
   to 511 bytes of nothing: the read-only data (the texts) goes into .text, read-only and executable, where
   the default gave it a section of its own, also read-only. And a build with a large archive asks for
   .rsrc's data to start at a file offset that is a multiple of a page (see .idata); any other build links
   to the same bytes as without that.

   Left as they were: .idata keeps the import tables, in the default order and under that name, the one by
   which ld fills in the import directory (it marks .idata writable: the loader writes the import address
   table into it); .bss stays apart and writable, so no section is both writable and executable; .rsrc and
   .reloc keep the names by which ld fills in their directories.

   Dropped: the constructor and destructor lists (-1, 0 pairs that a C runtime walks; there is none), the
   C runtime's .CRT and .tls sections, the exception tables. The build links with --orphan-handling=error:
   an input section that this script does not place (a static constructor's .ctors, thread-local data) stops
   the link instead of slipping into the image unseen. */
OUTPUT_FORMAT(pei-i386)
/* The multiple of the file offset at which .rsrc's data starts: 1, any offset, unless the build defines it
   (--defsym). */
PROVIDE (__rsrc_file_alignment__ = 1);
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
    /* A loader that maps an image's sections from its file (Wine's, with mmap) can do so only for a section
       whose data starts at a page-aligned file offset; any other it reads whole before the first
       instruction runs, a large archive too. Zeroes after the import tables move .rsrc's data, which comes
       next in the file, to the offset asked for. Where this point lies in the file: the headers and .text
       and .data, each padded to the file alignment (.bss takes no room there), then what .idata holds so
       far. ld gives the import directory .idata's size, zeroes included; a loader walks the descriptors
       to the empty one. */
    __idata_file_end = ALIGN (SIZEOF_HEADERS, __file_alignment__) + ALIGN (SIZEOF (.text), __file_alignment__)
                       + ALIGN (SIZEOF (.data), __file_alignment__) + ABSOLUTE (.) - ADDR (.idata);
    . += (__rsrc_file_alignment__ - __idata_file_end % __rsrc_file_alignment__) % __rsrc_file_alignment__;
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
