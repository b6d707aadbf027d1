#!/usr/bin/env perl
# Fails on a bare construction-type, object-class, object-kind or undo-item
# number in the sources, tests, benchmarks and fuzz targets: they are written
# with the names of engine/base/codes.h. The tables' own definitions
# (engine/tables/), the codes header and the refused sample (tests/layers/)
# are left out. A number that is a stored value of a file format may stay
# when the line names its code in a comment.
#
# Usage: scripts/check-codes.pl [FILE...]   (default: every source)
use strict;
use warnings;
use File::Find;

my $root = $0 =~ s{/scripts/[^/]+$}{}r;
chdir $root if $root ne $0 && -d $root;

my @files = @ARGV;
if (!@files) {
  find(sub {
         push @files, $File::Find::name if /\.(h|cpp)$/;
       },
       grep { -d } qw(engine measure text docio interact platform shell dialogs resources tests
                      bench fuzz));
  @files = grep { !m{^(engine/tables|tests/layers)/} && $_ ne 'engine/base/codes.h' } sort @files;
}

my $code = qr/(?:type|objClass|kind|defaultClass|imageKind|parentClass|requiredClass)/;
my @rules = (
  [qr/\b$code\s*(?:==|!=)\s*-?\d+\b/, 'a code compared with a number'],
  [qr/(?:->|\.)$code\s*=\s*\d+\s*;/, 'a number stored as a code'],
  [qr/\bObj_Class(?:IsA|FitsKind)\s*\([^;]*?,\s*\d+\s*\)/, 'a class number'],
  [qr/\bObj_Class(?:IsA|Valid|FitsKind)\s*\(\s*\d+/, 'a class number'],
  [qr/\b(?:ConstructionTypeTable|ObjectKindTable|ObjectClassTable|UndoItemTable)\s*\[\s*\d+\s*\]/,
   'a table row by number'],
  [qr/\bUndo_PutItemHeader\s*\([^,]+,\s*\d+/, 'an undo item type by number'],
  [qr/\bUndo_ItemType\s*\([^)]*\)\s*(?:==|!=)\s*\d+/, 'an undo item type by number'],
  [qr/\b(?:Obj_Create|Make|MakeObject|NewObject)\s*\(\s*\d+\s*,/, 'a construction type by number'],
  [qr/\bCreationDescriptor\s+\w+\s*=\s*\{\s*\d+\s*,/, 'a construction type by number'],
  [qr/\bk(?:Type|Class|Kind|UndoItem)(?!\w*(?:Flag|Count))[A-Z]\w*\s*=\s*\d+/, 'a code defined outside engine/base/codes.h'],
);

my $failures = 0;
for my $file (@files) {
  open my $fh, '<', $file or die "$file: $!";
  my $text = do { local $/; <$fh> };
  close $fh;
  my @lines = split /\n/, $text, -1;
  my @switch;    # [depth at which a switch over a code opened]
  my $depth = 0;
  for my $n (0 .. $#lines) {
    my $line = $lines[$n];
    next if $line =~ m{//.*\bk(?:Type|Class|Kind|UndoItem)[A-Z]};    # named beside the number
    (my $src = $line) =~ s{//.*$}{};
    $src =~ s{"(?:[^"\\]|\\.)*"}{""}g;
    $src =~ s{'(?:[^'\\]|\\.)*'}{''}g;
    for my $rule (@rules) {
      if ($src =~ $rule->[0]) {
        print "$file:", $n + 1, ": $rule->[1]: ", $line =~ s/^\s+//r, "\n";
        $failures++;
      }
    }
    # case labels of a switch over a code
    if ($src =~ /\bswitch\s*\(\s*(?:[\w\[\]]+(?:->|\.))*$code\s*\)/) {
      push @switch, $depth + 1;
    }
    if (@switch && $depth >= $switch[-1] && $src =~ /\bcase\s+-?\d+\s*:/) {
      print "$file:", $n + 1, ": a code in a case label: ", $line =~ s/^\s+//r, "\n";
      $failures++;
    }
    $depth += () = $src =~ /\{/g;
    $depth -= () = $src =~ /\}/g;
    pop @switch while @switch && $depth < $switch[-1];
  }
}
if ($failures) {
  print "$failures bare code(s): write the names of engine/base/codes.h\n";
  exit 1;
}
