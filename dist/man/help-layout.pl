#!/usr/bin/perl
# help-layout.pl PROGRAM ARG: runs PROGRAM ARG and passes on its output,
# with --help's layout put in the form help2man reads as a manual page:
#
#  - further synopsis lines under "Usage:" become "  or:" lines, and a
#    synopsis line's continuation (indented deeper) joins it;
#  - in a two-column table, a term that runs into its description's column
#    with one space before it gets a second one;
#  - an entry's continuation lines are indented as its description is.
#
# The words are left as they are, so the page says what --help says.
use strict;
use warnings;

my ($program, @args) = @ARGV;
my $output = qx{"$program" @args};
exit($? >> 8) if $?;
if (!grep { $_ eq '--help' || $_ eq '-h' } @args) {
  print $output;
  exit 0;
}
my @lines = split /\n/, $output, -1;

# The synopsis.
my @out;
for (my $i = 0; $i < @lines; ++$i) {
  my $line = $lines[$i];
  if ($line =~ /^(usage:\s+)(\S+)/i) {
    my ($lead, $name) = (length $1, $2);
    push @out, $line;
    while ($i + 1 < @lines && $lines[$i + 1] =~ /^(\s+)(\S.*)$/) {
      my ($indent, $text) = (length $1, $2);
      last if $indent < $lead;
      ++$i;
      if ($indent == $lead && $text =~ /^\Q$name\E\b/) {
        push @out, "  or:  $text";
      } else {
        $out[-1] .= " $text";
      }
    }
    next;
  }
  push @out, $line;
}

# Tables: runs of indented lines. The description column is the one most of
# the entries with two spaces before their description use.
my @result;
my @block;
my $flush = sub {
  my %columns;
  for (@block) {
    $columns{length $1}++ if /^(\s+\S(?:.*?\S)?\s{2,})\S/;
  }
  my ($column) = sort { $columns{$b} <=> $columns{$a} || $a <=> $b } keys %columns;
  my $entry_indent;
  my $description = $column;
  for my $line (@block) {
    if (defined $column) {
      my ($indent) = $line =~ /^(\s*)/;
      $indent = length $indent;
      if ($indent < $column) {
        # An entry: its own description column, after mending a single space.
        if (length($line) > $column && substr($line, $column - 1, 2) =~ /^ \S$/ &&
            substr($line, $column - 2, 1) ne ' ') {
          substr($line, $column - 1, 0) = ' ';
        }
        $entry_indent = $indent;
        $description = $line =~ /^(\s+\S(?:.*?\S)?\s{2,})\S/ ? length $1 : $column;
      } elsif (defined $entry_indent && $description != $indent) {
        $line =~ s/^\s+/' ' x $description/e;
      }
    }
    push @result, $line;
  }
  @block = ();
};
for my $line (@out) {
  if ($line =~ /^\s+\S/) {
    push @block, $line;
  } else {
    $flush->() if @block;
    push @result, $line;
  }
}
$flush->() if @block;
print join("\n", @result);
