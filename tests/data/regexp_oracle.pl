#!/usr/bin/perl
# Reference results for the regular-expression wrapper's tests: runs each case
# of the input file through Perl itself and prints what Perl gives.
#
# Input, one case per line, tab-separated: id, op (match|subst|split),
# mode (char: the texts are decoded from cp932 so that a double-byte character
# is one character; byte: the texts are used as bytes; \w \d \s are ASCII in both),
# pattern in hex, target in hex, split limit.
# Output, one line per case: id, then
#   match: 1 or 0, start and end byte offsets, the groups (hex, "-" if unset)
#   subst: the count, the resulting text (hex)
#   split: the pieces (hex)
use strict;
use warnings;
no warnings qw(uninitialized);
use Encode qw(decode encode);

binmode STDOUT;
open my $in, '<:raw', $ARGV[0] or die "cannot read $ARGV[0]: $!";
while (my $line = <$in>) {
  chomp $line;
  my ($id, $op, $mode, $pat, $t, $limit) = split /\t/, $line, -1;
  $pat = pack 'H*', $pat;
  $t = pack 'H*', $t;
  my $chars = $mode eq 'char';
  if ($chars) {
    $pat = decode('cp932', $pat);
    $t = decode('cp932', $t);
  }
  # Perl has no Shift-JIS flag; ASCII classes stand in for the byte-oriented ones.
  $pat =~ s{([a-z]*)\z}{ my $f = $1; $f =~ tr/k//d; $f . 'aa' }e;
  my $m = $pat =~ /^m/ ? '' : 'm';
  my $out = sub { my $s = shift; return '-' unless defined $s; unpack 'H*', ($chars ? encode('cp932', $s) : $s) };
  my $bytes = sub { my $s = shift; $chars ? length(encode('cp932', $s)) : length($s) };
  my @fields;
  if ($op eq 'match') {
    my @g;
    my $ok = eval 'if ($t =~ ' . $m . $pat . ') { @g = map { defined $-[$_] ? substr($t, $-[$_], $+[$_] - $-[$_]) : undef } 0 .. $#+; '
                . 'push @g, $bytes->(substr($t, 0, $-[0])), $bytes->(substr($t, 0, $+[0])); 1 } else { 0 }';
    die "$id: $@" if $@;
    if ($ok) {
      my $end = pop @g;
      my $start = pop @g;
      @fields = (1, $start, $end, map { $out->($_) } @g);
    } else {
      @fields = (0, -1, -1);
    }
  } elsif ($op eq 'subst') {
    my $n = eval '$t =~ ' . $pat;
    die "$id: $@" if $@;
    @fields = ($n || 0, $out->($t));
  } elsif ($op eq 'split') {
    my @p = eval 'split ' . $m . $pat . ', $t, ' . ($limit + 0);
    die "$id: $@" if $@;
    @fields = map { defined $_ ? $out->($_) : '' } @p;
  } else {
    die "$id: unknown op $op";
  }
  print join("\t", $id, @fields), "\n";
}
